// terrain.h: the battlefield's terrain grid, designed once and painted into the map tiles.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "landscape/battlefield.h"

namespace gendata {

constexpr int kColumns = 60, kRows = 40, kWater = 99;

using CellPos = landscape::Cell;

// The five summit cells and the sixteen start cells the game has fixed.
inline const std::array<CellPos, 5>& kSummitCells = landscape::kSummitCells;
inline const std::array<CellPos, 16>& kStartCells = landscape::kStartCells;

struct Terrain {
    std::array<std::array<int, kRows + 1>, kColumns + 1> level{};  // [i][j], 1-based
    bool water(int i, int j) const { return level[i][j] == kWater; }
};

// The smooth ground that the map is painted from; its value at a cell centre is that cell's level.
class Landscape {
  public:
    Landscape();
    // Ground height in levels at a point in cell units (cell (i, j) spans i - 1..i, j - 1..j).
    double height(double u, double v) const;
    // How much a point belongs to the water: 1 inside a lake, 0 on dry land, 0.5 on the shore.
    double wetness(double u, double v) const;
    // Like wetness but spread over a few cells, so lake middles read deeper.
    double depth(double u, double v) const;
    const Terrain& terrain() const { return terrain_; }

  private:
    double dry_height(double u, double v) const;
    double water_nearness(double u, double v) const;

    std::array<std::array<bool, kRows + 2>, kColumns + 2> wet_{};
    std::vector<CellPos> water_cells_;
    std::array<double, 5> summit_boost_{};
    Terrain terrain_;
};

// The checks the game relies on (the game's own, see landscape/battlefield.h); an empty list
// when the grid is sound.
std::vector<std::string> terrain_faults(const Terrain& terrain);

bool write_terrain_file(const std::string& path, const Terrain& terrain);
// Paints karte1.bmp to karte16.bmp and karte17.bmp into a folder.
bool write_map_pictures(const std::string& folder, const Landscape& land);

}  // namespace gendata
