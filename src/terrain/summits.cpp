#include "terrain/summits.h"

// Not built yet: each call keeps its place and does nothing.
namespace terrain {

void summit_arrival() {}
void home_arrival() {}
void depot_arrival(const std::string&) {}
void summit_conquest() {}

}  // namespace terrain
