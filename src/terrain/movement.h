// movement.h: driving the tank across the map.
#pragma once

#include <string>

namespace terrain {

// Button 2 of the command bar: x in 0..44, y2 = y - 60 inside the button.
void direction_pad_click(int x, int y2);

// The middle of the pad's arrow field that drives the tank in `direction` (1 up, 2 right,
// 3 down, 4 left), as x and y2 of direction_pad_click; {0, 0} for any other number.
struct PadPoint {
    int x = 0, y2 = 0;
};
PadPoint arrow_middle(int direction);

// After each completed move: moves, fuel, mines, summit, home base, depot.
void step_effects();

}  // namespace terrain
