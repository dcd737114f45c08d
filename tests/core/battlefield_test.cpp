// New battlefields from a number: the same number gives the same battlefield on every computer,
// every one passes the terrain checks, and the checks catch what the rules cannot live with.
#include "landscape/battlefield.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "scratch_folder.h"
#include "state/game.h"
#include "state/map.h"

namespace {

using landscape::Battlefield;
using landscape::Grid;

std::string hex(uint64_t v) {
    char text[20];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

bool has_fault(const std::vector<std::string>& faults, const std::string& fault) {
    return std::find(faults.begin(), faults.end(), fault) != faults.end();
}

std::string joined(const std::vector<std::string>& faults) {
    std::string all;
    for (const std::string& f : faults) all += f + "; ";
    return all;
}

// The check values of three numbers as this game draws them: a compiler or machine that draws
// a different battlefield from the same number fails here.
struct Pinned {
    uint32_t number;
    const char* grid;
    const char* whole;  // grid and all seventeen tiles
};
const Pinned kPinned[] = {
    {1, "7d4167a76fdbc9cc", "6ff33e8a248b955a"},
    {4711, "3b3624de426b8ca0", "ff5d9e24b5fd3b43"},
    {4294967295u, "59241cdea8247232", "12aa5589849d7d5a"},
};

TEST(Battlefield, PinnedNumbersGiveTheirKnownCheckValues) {
    for (const Pinned& p : kPinned) {
        const Battlefield field = landscape::generate_battlefield(p.number);
        EXPECT_EQ(field.number, p.number);
        EXPECT_EQ(hex(landscape::grid_check(field.grid)), p.grid) << "number " << p.number;
        EXPECT_EQ(hex(landscape::battlefield_check(field)), p.whole) << "number " << p.number;
    }
}

TEST(Battlefield, TheSameNumberGivesTheSameGridAndTilesAgain) {
    for (const uint32_t number : {7u, 4711u}) {
        const Battlefield a = landscape::generate_battlefield(number);
        const Battlefield b = landscape::generate_battlefield(number);
        EXPECT_EQ(a.grid, b.grid) << number;
        EXPECT_EQ(a.tiles, b.tiles) << number;
        EXPECT_EQ(landscape::generate_grid(number), a.grid) << number;
    }
}

// ~200 numbers: small, large, neighbours and the ends of the range.
std::vector<uint32_t> sample_numbers() {
    std::vector<uint32_t> numbers = {
        0, 1, 2, 3, 4711, 65535, 65536, 2147483647u, 2147483648u, 4294967294u, 4294967295u};
    for (uint32_t k = 1; numbers.size() < 200; ++k) numbers.push_back(k * 2654435761u);
    return numbers;
}

TEST(Battlefield, EveryBattlefieldOfATablePassesEveryTerrainCheck) {
    for (const uint32_t number : sample_numbers()) {
        const Grid g = landscape::generate_grid(number);
        EXPECT_EQ(joined(landscape::terrain_faults(g)), "") << "number " << number;
        EXPECT_EQ(joined(landscape::depot_faults(g)), "") << "number " << number;
    }
}

TEST(Battlefield, DifferentNumbersGiveDifferentBattlefields) {
    std::set<uint64_t> seen;
    int with_water = 0;
    for (const uint32_t number : sample_numbers()) {
        const Grid g = landscape::generate_grid(number);
        EXPECT_TRUE(seen.insert(landscape::grid_check(g)).second) << "number " << number;
        int water = 0;
        for (int i = 1; i <= 60; ++i)
            for (int j = 1; j <= 40; ++j) water += g[i][j] == landscape::kWater;
        with_water += water > 40;
    }
    // Nearly every battlefield has its lakes and rivers; only a rare one is dry land alone.
    EXPECT_GE(with_water, 190);
}

TEST(Battlefield, TheFixedCellsAreTheGamesOwnTable) {
    state::game = state::Game{};
    state::fill_fixed_positions();
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(landscape::kSummitCells[k - 1].i, state::map_cell(state::game.summits[k].x));
        EXPECT_EQ(landscape::kSummitCells[k - 1].j, state::map_cell(state::game.summits[k].y));
    }
    for (int k = 1; k <= 16; ++k) {
        EXPECT_EQ(landscape::kStartCells[k - 1].i, state::map_cell(state::game.starts[k].x));
        EXPECT_EQ(landscape::kStartCells[k - 1].j, state::map_cell(state::game.starts[k].y));
    }
}

TEST(Battlefield, TheTerrainTextReadsBackThroughTheGamesReader) {
    const Grid g = landscape::generate_grid(4711);
    ScratchFolder folder;
    ScratchFolder::write_file("felder.dat", landscape::terrain_text(g));
    state::game = state::Game{};
    state::read_terrain_file();
    EXPECT_EQ(state::game.terrain, g);
    state::game = state::Game{};
    landscape::install_terrain(g);
    EXPECT_EQ(state::game.terrain, g);
}

// --- Tiles ------------------------------------------------------------------------------------

uint32_t u32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
           uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}

// The colour of map point (x, y) on the tile that holds it (rows stored from the bottom).
landscape::Rgb map_pixel(const Battlefield& f, int x, int y) {
    const std::string& tile = f.tiles[size_t(4 * (y / 200) + x / 300)];
    const size_t at = 1078 + size_t(199 - y % 200) * 300 + size_t(x % 300);
    return landscape::kMapColors[uint8_t(tile[at])];
}

TEST(Battlefield, TilesAreEightBitBitmapsWithTheSharedColourTable) {
    const Battlefield f = landscape::generate_battlefield(4711);
    for (int n = 1; n <= 17; ++n) {
        const std::string& b = f.tiles[size_t(n - 1)];
        const uint32_t w = n == 17 ? 240 : 300, h = n == 17 ? 160 : 200;
        ASSERT_EQ(b.size(), 1078 + w * h) << "karte" << n;
        EXPECT_EQ(b.substr(0, 2), "BM") << n;
        EXPECT_EQ(u32(b, 2), b.size()) << n;
        EXPECT_EQ(u32(b, 10), 1078u) << n;
        EXPECT_EQ(u32(b, 18), w) << n;
        EXPECT_EQ(u32(b, 22), h) << n;
        EXPECT_EQ(uint8_t(b[28]), 8) << n;
        for (size_t k = 0; k < 256; ++k) {
            const landscape::Rgb& c = landscape::kMapColors[k];
            ASSERT_EQ(b.substr(54 + 4 * k, 4), std::string({char(c.b), char(c.g), char(c.r), 0}))
                << "karte" << n << " colour " << k;
        }
    }
}

// What a player sees matches the heights the game reads: water cells blue (a lone cell of
// water and the end of a river too), dry ones not, the tops lighter than the lowland.
TEST(Battlefield, TilesShowWaterAndHeightsWhereTheGridHasThem) {
    std::vector<uint32_t> numbers = {1, 4711, 4294967295u};
    for (uint32_t k = 0; k < 21; ++k) numbers.push_back(k * 2654435761u + 99);
    for (const uint32_t number : numbers) {
        const Battlefield f = landscape::generate_battlefield(number);
        int low_light = 0, lows = 0, high_light = 0, highs = 0;
        for (int i = 1; i <= 60; ++i)
            for (int j = 1; j <= 40; ++j) {
                int r = 0, g = 0, b = 0;
                for (int dy = -4; dy <= 4; ++dy)
                    for (int dx = -4; dx <= 4; ++dx) {
                        const landscape::Rgb c = map_pixel(f, 20 * i - 10 + dx, 20 * j - 10 + dy);
                        r += c.r;
                        g += c.g;
                        b += c.b;
                    }
                r /= 81;
                g /= 81;
                b /= 81;
                const int level = f.grid[i][j];
                if (level == landscape::kWater) {
                    EXPECT_GT(b, r + 20) << number << ": water cell " << i << "," << j;
                    continue;
                }
                EXPECT_FALSE(b > r + 20 && b > g) << number << ": dry cell " << i << "," << j;
                const int light = (std::max({r, g, b}) + std::min({r, g, b})) / 2;
                if (level <= 8) {
                    low_light += light;
                    ++lows;
                } else if (level >= 34) {
                    high_light += light;
                    ++highs;
                }
            }
        ASSERT_GT(lows, 0) << number;
        ASSERT_GT(highs, 0) << number;
        EXPECT_GT(high_light / highs, low_light / lows + 20) << number << ": the tops are light";
    }
}

// --- The checks themselves --------------------------------------------------------------------

struct Planted {
    const char* what;
    void (*plant)(Grid&);
    const char* fault;
};

void fill(Grid& g, int i1, int j1, int i2, int j2, int level) {
    for (int i = i1; i <= i2; ++i)
        for (int j = j1; j <= j2; ++j) g[i][j] = int16_t(level);
}

const Planted kPlanted[] = {
    {"a cell beside summit 1 as high as the summit", [](Grid& g) { g[13][19] = g[12][19]; },
     "summit not highest (12, 19)"},
    {"a dry cell two cells from summit 4 above it",
     [](Grid& g) { g[52][13] = int16_t(g[50][11] + 1); }, "summit not highest (50, 11)"},
    {"summit 2 at level 24",
     [](Grid& g) {
         fill(g, 28, 10, 32, 14, 20);
         g[30][12] = 24;
     },
     "summit too low (30, 12)"},
    {"summit 4 in water", [](Grid& g) { g[50][11] = 99; }, "summit in water (50, 11)"},
    {"water beside start 2", [](Grid& g) { g[59][39] = 99; }, "water at start (60, 40)"},
    {"water on start 5", [](Grid& g) { g[30][1] = 99; }, "water at start (30, 1)"},
    {"a lake around summit 5",
     [](Grid& g) {
         for (int i = 25; i <= 31; ++i)
             for (int j = 27; j <= 33; ++j)
                 if (std::max(std::abs(i - 28), std::abs(j - 30)) == 3) g[i][j] = 99;
     },
     "summit cut off from start (1, 1)"},
    {"a river from the top edge to the bottom", [](Grid& g) { fill(g, 40, 1, 40, 40, 99); },
     "river without crossing (40, 1)"},
    {"a river cutting off the top left corner",
     [](Grid& g) {
         for (int k = 1; k <= 8; ++k) g[k][9 - k] = 99;
     },
     "river without crossing (8, 1)"},
    {"a level above 40", [](Grid& g) { g[5][5] = 41; }, "level out of range (5, 5)"},
    {"a level below 0", [](Grid& g) { g[6][5] = -1; }, "level out of range (6, 5)"},
};

// The sound battlefield the faults are planted into.
Grid sound_grid() {
    Grid g = landscape::generate_grid(4711);
    EXPECT_EQ(joined(landscape::terrain_faults(g)), "");
    return g;
}

TEST(TerrainChecks, FindEveryPlantedFault) {
    const Grid sound = sound_grid();
    for (const Planted& p : kPlanted) {
        Grid g = sound;
        p.plant(g);
        const auto faults = landscape::terrain_faults(g);
        EXPECT_TRUE(has_fault(faults, p.fault)) << p.what << ": " << joined(faults);
    }
}

// Start 6 at (1, 20) in a pocket of the left column behind a wall of water: with the wall
// whole, the only way out leads through start 14's cell (1, 30), another player's home, which a
// move may not enter; with a gap in the wall at (2, 25) it drives out.
TEST(TerrainChecks, AnotherPlayersHomeOnTheOnlyWayOutBlocksIt) {
    struct Case {
        bool gap;
        bool cut_off;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        Grid g;
        for (auto& column : g) column.fill(5);
        for (const landscape::Cell s : landscape::kSummitCells) g[s.i][s.j] = 30;
        g[1][14] = 99;
        fill(g, 2, 14, 2, 30, 99);
        if (c.gap) g[2][25] = 5;
        const auto faults = landscape::terrain_faults(g);
        EXPECT_EQ(has_fault(faults, "summit cut off from start (1, 20)"), c.cut_off)
            << "gap " << c.gap << ": " << joined(faults);
        EXPECT_FALSE(has_fault(faults, "summit cut off from start (1, 30)")) << c.gap;
    }
}

TEST(TerrainChecks, DepotsThatWouldLandInWaterOrBeyondReach) {
    Grid g = sound_grid();
    EXPECT_EQ(joined(landscape::depot_faults(g)), "");
    // A low cell (20, 20) with water down and right of it: a depot drawn there lands in water.
    fill(g, 19, 19, 22, 22, 10);
    g[21][21] = 99;
    auto faults = landscape::depot_faults(g);
    EXPECT_TRUE(has_fault(faults, "depot in water (21, 21)")) << joined(faults);
    // A low pocket of two by two cells in a ring of water.
    g = sound_grid();
    fill(g, 9, 29, 12, 32, 99);
    fill(g, 10, 30, 11, 31, 5);
    faults = landscape::depot_faults(g);
    EXPECT_TRUE(has_fault(faults, "depot cut off (11, 31)")) << joined(faults);
}

}  // namespace
