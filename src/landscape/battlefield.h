// battlefield.h: new battlefields drawn from a number, the same bit for bit on every computer,
// and the checks of the terrain that the rules rely on.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace landscape {

constexpr int kColumns = 60, kRows = 40, kWater = 99, kHighest = 40;

struct Cell {
    int i = 0, j = 0;  // 1-based
};

// The five summit cells and the sixteen start cells the rules fix (the game's built-in table).
extern const std::array<Cell, 5> kSummitCells;
extern const std::array<Cell, 16> kStartCells;

// The terrain levels [i][j], 1-based, water 99; the same shape as the game's terrain table.
using Grid = std::array<std::array<int16_t, kRows + 1>, kColumns + 1>;

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
};
// The 256 colours of every map's tiles: the table karte1.bmp of "Brontal" carries, so the
// palette stays whichever battlefield is played.
extern const std::array<Rgb, 256> kMapColors;

struct Battlefield {
    uint32_t number = 0;
    Grid grid{};
    // The bytes of 8-bit BMP files: tiles[n - 1] is karte<n>.bmp; karte1 to karte16 are the
    // 300 x 200 tiles row by row from the top left, karte17 the whole map at one fifth (240 x 160).
    std::array<std::string, 17> tiles;
};

// The battlefield of a number: terrain and all seventeen pictures.
Battlefield generate_battlefield(uint32_t number);
// The terrain alone, as generate_battlefield gives it (quicker: no pictures).
Grid generate_grid(uint32_t number);

// A check value over the grid and every byte of the tiles: FNV-1a (64 bits) over the levels
// (column by column, each as two bytes, low first), then the seventeen files in order.
uint64_t battlefield_check(const Battlefield& field);
uint64_t grid_check(const Grid& grid);

// The faults of a grid the rules cannot live with; empty when it is sound. Checked: levels 0 to
// 40 or water; every summit dry, at least level 25 and higher than all dry ground within two
// cells; no water on or beside a start; every summit reachable by driving (side steps over dry
// land, other players' homes blocking) from every start; no water reaching the map's edge at two
// separate places (a river that cannot be crossed).
std::vector<std::string> terrain_faults(const Grid& grid);
// The draws of a new depot (a low cell (cx, cy) puts the depot on cell (cx + 1, cy + 1)) that
// would land on water or on land no tank reaches; empty when every depot can be driven to.
std::vector<std::string> depot_faults(const Grid& grid);

// The grid as the text of a terrain file: each column's 40 cells from the top, one a line, CR LF.
std::string terrain_text(const Grid& grid);
// Puts the grid into the game's terrain table, as reading a terrain file would.
void install_terrain(const Grid& grid);

}  // namespace landscape
