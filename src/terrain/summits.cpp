#include "terrain/summits.h"

// Not built yet: each call keeps its place and does nothing.
namespace terrain {

void summit_arrival() {}
void home_base_step() {}
void depot_step(const std::string&) {}

}  // namespace terrain
