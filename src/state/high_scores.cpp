#include "state/high_scores.h"

// Not built yet: each call keeps its place and does nothing.
namespace state {

void load_high_scores() {}
void offer_result(const std::string&, double) {}

}  // namespace state
