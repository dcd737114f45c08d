// map.h: the terrain grid, the fixed summits and start positions, and classify point.
#pragma once

#include <string>

#include "state/palette.h"

namespace state {

// Fills the summit and start position tables from the built-in list.
void fill_fixed_positions();
// Fills the terrain grid from "felder.dat" if that file exists.
void read_terrain_file();
// Fills depot slots 1 to 5 on random cells below level 15.
void place_first_depots();
// The 256 colours of a picture file's colour table; false for 24 bits or more, or no file.
bool read_palette(const std::string& file, Palette& palette);

// The length of (dx, dy) in whole map units, rounded down; not a number stays so.
double floor_distance(double dx, double dy);

// The summit (1 to 5) whose corner is the map point (x, y); 0 when there is none.
int summit_at(double x, double y);
// Whether a player's summit marks ("X" for each summit taken, by number) show summit j taken.
bool summit_conquered(const std::string& marks, int j);

// Terrain level of cell (i, j), 1-based; 0 outside the grid.
int terrain_level(int i, int j);
// The 1-based column or row of the cell holding a map coordinate (a cell is 20 wide), not
// limited to the grid; 0 far off the map.
int map_cell(double v);
// The height in metres of a terrain level: 25 a level, 350 on water (level 99).
int level_height(int level);
// Whether a cell (2..last_i, 2..last_j) lies below level 15, where depots may appear.
bool has_low_ground(int last_i, int last_j);

// The point class of a map point: "", "Extern", "Panzer", "Wasser", "Depot" + k, "Heimat" or
// "Neutral". The height in metres is left in game.height.
std::string classify_point(double x, double y);

}  // namespace state
