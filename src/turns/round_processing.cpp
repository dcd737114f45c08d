#include "turns/round_processing.h"

// Not built yet: each call keeps its place and does nothing.
namespace turns {

void start_of_round_processing() {}
void start_of_turn_processing() {}

}  // namespace turns
