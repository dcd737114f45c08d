// mines.h: laying mines and their explosion.
#pragma once

namespace terrain {

// The right mouse button on the main window, and "Mine" in the fire dialog.
void lay_mine();

// Step effect: a mine at the tank's new cell.
void mine_check();

// Whether mine slot k (1..1000) holds a mine. A slot is empty at x below 0, and at x = 0
// unless it carries its layer's greeting: the leftmost column of the map lies at x = 0.
bool mine_in_slot(int k);

}  // namespace terrain
