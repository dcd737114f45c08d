/*
 * Checks how the map state answers questions about points and cells: what kind of place a
 * coordinate is, which level a terrain cell has, where depots land and which palette a picture
 * yields. The tests share the global game, which the fixture resets, and work in a temporary
 * folder, so the terrain file and pictures they write there are found by bare name. Terrain
 * indices count from 1 and cells are 20 map units wide, so x 100 falls in column 6. Classification
 * depends on the current player as well as on the point, so tests set players.current before
 * probing. Depot placement is driven by scripted random draws.
 */
#include "state/map.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "display/battle_display.h"
#include "draw_record.h"
#include "platform/headless/headless_services.h"
#include "state/game.h"
#include "state/player_table.h"
#include "state/random.h"

namespace {

using namespace state;

// A fresh game in a folder of its own, so files written here meet no others.
class MapTest : public ::testing::Test {
  protected:
    // The game is reset before the fixed positions are filled in, since the reset would wipe them.
    // The working folder changes last, once the old one is remembered for TearDown.
    void SetUp() override {
        game = Game{};
        fill_fixed_positions();
        clear_random_script();
        ui::set_services(&platform);
        char tmpl[] = "/tmp/brontal-map-XXXXXX";
        // mkdtemp replaces the X characters in the array itself, so the template must be writable
        // and not a string literal.
        dir_ = mkdtemp(tmpl);
        old_ = get_current_dir_name();
        ASSERT_EQ(chdir(dir_.c_str()), 0);
    }
    // Leaves the temporary folder before deleting it, and drops unused scripted draws so they
    // cannot reach the next test.
    void TearDown() override {
        clear_random_script();
        ASSERT_EQ(chdir(old_), 0);
        free(old_);
        ASSERT_EQ(system(("rm -rf " + dir_).c_str()), 0);
    }
    // A player with tank and home at the given map points.
    static void put_player(int p, double tx, double ty, double hx, double hy) {
        // The count only grows, so players may be placed again or in another order without losing
        // the higher ones.
        if (game.players.count < p) game.players.count = p;
        write_number(p, kTankX, tx);
        write_number(p, kTankY, ty);
        write_number(p, kHomeX, hx);
        write_number(p, kHomeY, hy);
    }
    headless::HeadlessServices platform;
    const DrawRecord draw_record;
    std::string dir_;
    // Allocated by get_current_dir_name, so the fixture owns it and releases it with free.
    char* old_ = nullptr;
};

TEST_F(MapTest, FixedPositionsComeFromTheBuiltInList) {
    // Entry 0 is a filler, because summits are numbered from 1.
    const Point summits[] = {{}, {220, 360}, {580, 220}, {660, 360}, {980, 200}, {540, 580}};
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(game.summits[k].x, summits[k].x) << "summit " << k;
        EXPECT_EQ(game.summits[k].y, summits[k].y) << "summit " << k;
    }
    const struct {
        int entry;
        double x, y;
    } starts[] = {{1, 0, 0},    {2, 1180, 780}, {6, 0, 380}, {13, 1180, 180},
                  {16, 0, 180}, {17, 0, 0},     {50, 0, 0}};
    for (const auto& s : starts) {
        EXPECT_EQ(game.starts[s.entry].x, s.x) << "entry " << s.entry;
        EXPECT_EQ(game.starts[s.entry].y, s.y) << "entry " << s.entry;
    }
    for (int k = 1; k <= 50; ++k) EXPECT_EQ(game.starts[k].taken, 0) << "entry " << k;
}

TEST_F(MapTest, ClassifyPointOnItsEdgeCases) {
    game.terrain[6][6] = 99;    // x 100..119, y 100..119
    game.terrain[16][16] = 8;   // x 300..319, y 300..319
    game.terrain[60][6] = 99;   // the last column
    game.terrain[6][40] = 8;    // the last row
    game.terrain[60][40] = 12;  // the bottom right corner
    put_player(1, 400, 400, 200, 360);
    put_player(2, 600, 600, 600, 600);  // another player's tank on its own home
    put_player(3, 100, 100, 0, 0);      // a tank on water
    game.players.current = 1;

    // The far edges 1200 and 800 still belong to the map and take the last column and row;
    // anything beyond is "Extern", as is a NaN. A home covers its whole cell, so (219, 361)
    // belongs to the home at (200, 360) but (220, 379) does not. A tank counts only at its exact
    // point: (400, 400) is "Panzer", (401, 400) is not. Water and homes both win over a tank
    // standing there.
    const struct {
        double x, y;
        const char* cls;
        double height;
    } cases[] = {
        {-1, 100, "Extern", -1},
        {100, -0.5, "Extern", -1},
        {1200.5, 100, "Extern", -1},
        {100, 800.01, "Extern", -1},
        {1200, 100, "Wasser", 350},
        {100, 800, "", 200},
        {1200, 800, "", 300},
        {100, 100, "Wasser", 350},
        {119.9, 119.9, "Wasser", 350},
        {305, 315, "", 200},
        {0, 0, "Neutral", 0},
        {219, 361, "Heimat", 0},
        {200, 360, "Heimat", 0},
        {199, 360, "", 0},
        {220, 379, "", 0},
        {600, 600, "Neutral", 0},
        {610, 605, "Neutral", 0},
        {400, 400, "Panzer", 0},
        {401, 400, "", 0},
        {std::nan(""), 100, "Extern", -1},
    };
    for (const auto& c : cases) {
        // The marker -1 shows whether the call wrote a height: outside the map it must stay,
        // elsewhere it is overwritten, with 0 on flat ground.
        game.height = -1;
        EXPECT_EQ(classify_point(c.x, c.y), c.cls) << c.x << ", " << c.y;
        EXPECT_EQ(game.height, c.height) << c.x << ", " << c.y;
    }
}

// The same two points swap their classes when the turn passes, although neither home nor tank has
// moved.
TEST_F(MapTest, OwnHomeIsHeimatEvenUnderTheOwnTank) {
    put_player(1, 200, 360, 200, 360);
    put_player(2, 600, 600, 600, 600);
    game.players.current = 1;
    EXPECT_EQ(classify_point(200, 360), "Heimat");
    EXPECT_EQ(classify_point(600, 600), "Neutral");
    game.players.current = 2;
    EXPECT_EQ(classify_point(200, 360), "Neutral");
    EXPECT_EQ(classify_point(600, 600), "Heimat");
}

TEST_F(MapTest, CurrentTankOnADepotMakesEveryProbeADepot) {
    game.terrain[6][6] = 99;
    put_player(1, 400, 400, 200, 360);
    put_player(2, 600, 600, 600, 600);
    game.players.current = 1;
    game.depots[3] = {400, 400};
    game.depots[7] = {600, 600};  // under the other player's tank: no effect for player 1

    // The order of precedence shows here: outside the map first, then homes, then the depot under
    // the current tank, and only then water.
    const struct {
        double x, y;
        const char* cls;
    } cases[] = {
        {1000, 700, "Depot3"}, {100, 100, "Depot3"},   // water too
        {400, 400, "Depot3"},  {600, 600, "Neutral"},  // homes take precedence
        {219, 361, "Heimat"},  {-1, 0, "Extern"},
    };
    for (const auto& c : cases) EXPECT_EQ(classify_point(c.x, c.y), c.cls) << c.x << ", " << c.y;

    game.depots[3] = {};
    EXPECT_EQ(classify_point(1000, 700), "");
    // Slot 10 is the last one; the class name carries the slot number, here with two digits.
    game.depots[10] = {400, 400};
    EXPECT_EQ(classify_point(1000, 700), "Depot10");
}

// Player 1 starts at (0, 0), where every empty depot slot lies: that is no depot, so the
// tank cannot drive from there into water.
TEST_F(MapTest, EmptyDepotSlotIsNoDepotAtTheMapEdge) {
    game.terrain[1][2] = 99;  // just below the start position
    put_player(1, 0, 0, 0, 0);
    put_player(2, 1180, 780, 1180, 780);
    game.players.current = 1;
    EXPECT_EQ(classify_point(0, 20), "Wasser");
    EXPECT_EQ(classify_point(500, 500), "");
    // The tank now stands exactly on the depot entry set below, so only the zero x can keep it
    // from counting.
    put_player(1, 0, 380, 0, 0);
    game.depots[4] = {0, 380};  // a slot with x = 0 is empty whatever its y
    EXPECT_EQ(classify_point(500, 500), "");
}

TEST_F(MapTest, TerrainFileListsEachColumnTopToBottom) {
    {
        // The inner block closes the stream, so the file is complete before it is read. Each value
        // encodes its place as column * 100 + row: 3722 is column 37, row 22. Commas and line ends
        // both separate values.
        std::ofstream f("felder.dat", std::ios::binary);
        for (int i = 1; i <= 60; ++i) {
            for (int j = 1; j <= 40; ++j) f << i * 100 + j << (j % 10 == 0 ? "\r\n" : ",");
        }
    }
    read_terrain_file();
    EXPECT_EQ(game.terrain[1][1], 101);
    EXPECT_EQ(game.terrain[1][40], 140);
    EXPECT_EQ(game.terrain[2][1], 201);
    EXPECT_EQ(game.terrain[60][40], 6040);
    EXPECT_EQ(terrain_level(37, 22), 3722);
    // Indices outside 1..60 and 1..40 give level 0 instead of reading past the table.
    EXPECT_EQ(terrain_level(0, 1), 0);
    EXPECT_EQ(terrain_level(61, 1), 0);
    EXPECT_EQ(terrain_level(1, 41), 0);
}

TEST_F(MapTest, ShortOrMissingTerrainFileLeavesZeros) {
    read_terrain_file();
    EXPECT_EQ(game.terrain, (Game{}).terrain);
    // Three values fill the top of column 1; the cells after them keep their zeros.
    std::ofstream("felder.dat", std::ios::binary) << "5\n99,7";
    read_terrain_file();
    EXPECT_EQ(game.terrain[1][1], 5);
    EXPECT_EQ(game.terrain[1][2], 99);
    EXPECT_EQ(game.terrain[1][3], 7);
    EXPECT_EQ(game.terrain[1][4], 0);
    EXPECT_EQ(game.terrain[60][40], 0);
}

TEST_F(MapTest, FirstDepotsAvoidLevelFifteenAndAbove) {
    // A draw d stands for index d + 2 and position 20 * (d + 2): 12 gives 280, 0 gives 40 and 56
    // gives 1160. Level 14 is the highest that is accepted.
    game.terrain[2 + 10][2 + 20] = 15;
    game.terrain[2 + 11][2 + 21] = 99;
    game.terrain[2 + 12][2 + 22] = 14;
    // Slot 1 is redrawn twice; x is drawn before y.
    script_random({10, 20, 11, 21, 12, 22, 0, 0, 56, 36, 1, 2, 3, 4});
    clear_random_draws();
    place_first_depots();
    // Seven cells drawn, each x from 57 columns and y from 37 rows.
    std::vector<int> ranges;
    // Two refused cells and five accepted ones make seven pairs of draws.
    for (int k = 0; k < 7; ++k) ranges.insert(ranges.end(), {57, 37});
    EXPECT_EQ(random_draws(), ranges);
    EXPECT_EQ(game.depots[1].x, 14 * 20);
    EXPECT_EQ(game.depots[1].y, 24 * 20);
    EXPECT_EQ(game.depots[2].x, 40);
    EXPECT_EQ(game.depots[2].y, 40);
    EXPECT_EQ(game.depots[3].x, 58 * 20);
    EXPECT_EQ(game.depots[3].y, 38 * 20);
    EXPECT_EQ(game.depots[4].x, 3 * 20);
    EXPECT_EQ(game.depots[4].y, 4 * 20);
    EXPECT_EQ(game.depots[5].x, 5 * 20);
    EXPECT_EQ(game.depots[5].y, 6 * 20);
    for (int k = 6; k <= 10; ++k) EXPECT_EQ(game.depots[k].x, 0) << "slot " << k;
}

// Draws 28 and 18 hit the single low cell, giving (600, 400). The script then runs out, and the
// seeded generator goes on until the other slots find that cell too, so depots may share a place.
TEST_F(MapTest, FirstDepotsOnAHighMapStillLandLow) {
    for (auto& column : game.terrain) column.fill(40);
    game.terrain[30][20] = 3;
    seed_random(7);
    script_random({28, 18});
    place_first_depots();
    EXPECT_EQ(game.depots[1].x, 600);
    EXPECT_EQ(game.depots[1].y, 400);
    for (int k = 2; k <= 5; ++k) EXPECT_EQ(game.depots[k].x, 600) << "slot " << k;
}

// Low ground only in the border cells, where no depot may lie, counts as none: the first
// drawn cells are taken instead of drawing for ever.
TEST_F(MapTest, FirstDepotsWithoutAnyLowCellTakeTheFirstDraws) {
    for (auto& column : game.terrain) column.fill(99);
    // Draws reach only columns 2..58 and rows 2..38, so these three low cells lie just outside and
    // can never be drawn.
    game.terrain[1][1] = 0;
    game.terrain[59][20] = 0;
    game.terrain[30][39] = 0;
    script_random({10, 20, 0, 0, 56, 36, 1, 2, 3, 4});
    place_first_depots();
    const Point expected[] = {{}, {240, 440}, {40, 40}, {1160, 760}, {60, 80}, {100, 120}};
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(game.depots[k].x, expected[k].x) << "slot " << k;
        EXPECT_EQ(game.depots[k].y, expected[k].y) << "slot " << k;
    }
}

// An 8-bit picture whose colour table holds entry k as blue k, green 255 - k, red k / 2.
void write_bmp(const std::string& name, int bits) {
    // 54 bytes of headers, 256 colour entries of 4 bytes, and one pixel row padded to 4 bytes.
    std::vector<unsigned char> b(54 + 1024 + 4, 0);
    auto le32 = [&](int at, uint32_t v) {
        for (int k = 0; k < 4; ++k) b[at + k] = (v >> (8 * k)) & 0xFF;
    };
    b[0] = 'B';
    b[1] = 'M';
    le32(2, uint32_t(b.size()));
    le32(10, 54 + 1024);
    le32(14, 40);
    le32(18, 1);
    le32(22, 1);
    b[26] = 1;
    // The colour table is written whatever the depth, so a 24-bit file differs from a readable one
    // in this field alone.
    b[28] = static_cast<unsigned char>(bits);
    for (int k = 0; k < 256; ++k) {
        // A BMP stores each entry as blue, green, red and a reserved byte; the 0xEE there would
        // show up if the reader mixed up the order.
        b[54 + 4 * k] = static_cast<unsigned char>(k);
        b[54 + 4 * k + 1] = static_cast<unsigned char>(255 - k);
        b[54 + 4 * k + 2] = static_cast<unsigned char>(k / 2);
        b[54 + 4 * k + 3] = 0xEE;
    }
    std::ofstream(name, std::ios::binary).write(reinterpret_cast<char*>(b.data()), b.size());
}

TEST_F(MapTest, PaletteComesFromThePicturesColourTable) {
    write_bmp("karte1.bmp", 8);
    ui::Palette palette{};
    ASSERT_TRUE(read_palette("karte1.bmp", palette));
    for (int k : {0, 1, 100, 255}) EXPECT_EQ(palette[k], (ui::Color{k / 2, 255 - k, k})) << k;

    display::build_palette("karte1.bmp", ui::kMainWindow);
    // Counted first, because the lookup below would itself insert an empty palette for a missing
    // window.
    ASSERT_EQ(platform.palettes.count(ui::kMainWindow), 1u);
    EXPECT_EQ(platform.palettes[ui::kMainWindow][200], (ui::Color{100, 55, 200}));
}

// Covers a wrong depth, a file that ends after its two signature letters and a missing file;
// build_palette then leaves the window without any palette rather than giving it an empty one.
TEST_F(MapTest, NoPaletteFromTrueColourOrMissingPictures) {
    write_bmp("deep.bmp", 24);
    std::ofstream("short.bmp", std::ios::binary) << "BM";
    ui::Palette palette{};
    EXPECT_FALSE(read_palette("deep.bmp", palette));
    EXPECT_FALSE(read_palette("short.bmp", palette));
    EXPECT_FALSE(read_palette("none.bmp", palette));
    display::build_palette("deep.bmp", ui::kTitleWindow);
    EXPECT_EQ(platform.palettes.count(ui::kTitleWindow), 0u);
}

}  // namespace
