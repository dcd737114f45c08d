#include "terrain/movement.h"

// Not built yet: each call keeps its place and does nothing.
namespace terrain {

void direction_pad_click(int, int) {}
void keep_in_view(double, double) {}
void step_effects() {}
void compute_view() {}

}  // namespace terrain
