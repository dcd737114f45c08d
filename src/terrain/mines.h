// mines.h: laying mines and their explosion.
#pragma once

namespace terrain {

// The right mouse button on the main window, and "Mine" in the fire dialog.
void lay_mine();

// Step effect: a mine at the tank's new cell.
void mine_check();

}  // namespace terrain
