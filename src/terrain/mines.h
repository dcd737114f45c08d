// mines.h: laying mines and their explosion.
#pragma once

#include <string>

namespace terrain {

// The right mouse button on the main window.
void lay_mine_command();

// Step effect: a mine at the tank's new cell.
void mine_step();

}  // namespace terrain
