// Pixels of the off-screen picture as the battle display leaves them on the real platform.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "display/battle_display.h"
#include "display/view.h"
#include "platform/qt/qt_services.h"
#include "state/game.h"
#include "state/map.h"
#include "state/player_table.h"

namespace {

using display::RedrawRegion;
using state::game;

constexpr ui::Color kLightGrey{192, 192, 192};
constexpr int W = 1000, H = 700;

// A 24-bit picture of one colour.
void write_bmp(const std::string& name, int w, int h, ui::Color c) {
    // A BMP row is padded to a multiple of four bytes: 5 pixels take 15 bytes, and (15 + 3) / 4 *
    // 4 gives 16.
    const int row = (w * 3 + 3) / 4 * 4;
    // The pixels start after a 14-byte file header and a 40-byte info header. Fields not set below
    // stay zero, which for the compression field means uncompressed.
    std::vector<unsigned char> b(54 + row * h, 0);
    auto le32 = [&](int at, uint32_t v) {
        for (int k = 0; k < 4; ++k) b[at + k] = (v >> (8 * k)) & 0xFF;
    };
    b[0] = 'B';
    b[1] = 'M';
    le32(2, uint32_t(b.size()));
    le32(10, 54);
    le32(14, 40);
    le32(18, w);
    le32(22, h);
    b[26] = 1;
    b[28] = 24;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &b[54 + y * row + 3 * x];
            p[0] = static_cast<unsigned char>(c.b);
            p[1] = static_cast<unsigned char>(c.g);
            p[2] = static_cast<unsigned char>(c.r);
        }
    // The temporary stream closes at the end of this statement, so its bytes are flushed before
    // load() reads the file.
    std::ofstream(name, std::ios::binary).write(reinterpret_cast<char*>(b.data()), b.size());
}

// The main window with a 1000 x 700 off-screen picture, two players and one green map tile.
class DisplayPixels : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/brontal-pixels-XXXXXX";
        dir_ = mkdtemp(tmpl);
        game = state::Game{};
        state::fill_fixed_positions();
        ui::set_services(&platform);
        // The main window, sized so that its client is W x H.
        platform.open_window(ui::kMainWindow, ui::WindowStyle::Main, "", {0, 0, 630, 400});
        platform.show_window(ui::kMainWindow);
        const ui::Size first = platform.client_size(ui::kMainWindow);
        platform.close_window(ui::kMainWindow);
        platform.open_window(ui::kMainWindow, ui::WindowStyle::Main, "Brontal Version 1.02",
                             {0, 0, W + 630 - first.w, H + 400 - first.h});
        platform.show_window(ui::kMainWindow);
        ASSERT_EQ(platform.client_size(ui::kMainWindow).w, W);
        ASSERT_EQ(platform.client_size(ui::kMainWindow).h, H);
        platform.create_offscreen(W, H);
        platform.set_draw_target(ui::kMainWindow);
        platform.set_font("times new roman", 16);

        write_bmp(dir_ + "/tile.bmp", 300, 200, kTileColour);
        write_bmp(dir_ + "/tank.bmp", 16, 16, {0, 0, 0});
        for (int n = 1; n <= 16; ++n) game.pictures.tiles[n] = load("tile.bmp");
        game.pictures.tiles_found = 16;
        for (int n = 1; n <= 20; ++n) game.pictures.tanks[n] = load("tank.bmp");

        state::add_row();
        state::write_text(1, state::kName, "Anna");
        state::add_row();
        state::write_text(2, state::kName, "Bert");
        game.players.current = 1;
        game.wind = {12, 225, "SW"};
        set_view(1, 1);
    }
    void TearDown() override {
        for (int pic : loaded_) platform.delete_picture(pic);
        platform.delete_offscreen();
        platform.close_window(ui::kMainWindow);
        ASSERT_EQ(system(("rm -rf " + dir_).c_str()), 0);
    }
    int load(const std::string& name) {
        int pic = platform.load_picture(dir_ + "/" + name);
        loaded_.push_back(pic);
        return pic;
    }
    // The view values for the off-screen picture's size.
    static void set_view(int hp, int vp) {
        game.view.hp = hp;
        game.view.vp = vp;
        display::compute_view();
    }
    ui::Color at(int x, int y) {
        platform.set_draw_target(ui::kMainWindow);
        return platform.pixel(x, y);
    }
    // Whether any pixel of the rectangle has the colour.
    bool any(ui::Rect r, ui::Color c) {
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x)
                if (at(x, y) == c) return true;
        return false;
    }
    static constexpr ui::Color kTileColour{30, 110, 40};
    qtplatform::QtServices platform;
    std::string dir_;
    std::vector<int> loaded_;
};

// The view never goes past the map's edge: at page 4 of a 1000 x 700 window the map reaches
// the window's last column and row, with no light grey beyond it (the bottom-right corner
// holds Bert's home, light grey itself).
TEST_F(DisplayPixels, ThePagesOfTheMapsEdgeFillTheWindow) {
    const struct { int hp, vp; } cases[] = {{4, 1}, {1, 4}, {4, 4}, {3, 3}};
    for (const auto& c : cases) {
        set_view(c.hp, c.vp);
        RedrawRegion(0, 0, W, H);
        for (const ui::Rect& r :
             {ui::Rect{46, 21, 1, 1}, ui::Rect{W - 1, 21, 1, 1}, ui::Rect{46, H - 1, 1, 1},
              ui::Rect{W - 1, H - 30, 1, 1}, ui::Rect{345, 150, 1, 1}, ui::Rect{900, 600, 1, 1}})
            EXPECT_EQ(at(r.x, r.y), kTileColour)
                << c.hp << "/" << c.vp << " at " << r.x << "," << r.y;
        EXPECT_FALSE(any({46, 21, W - 46, 40}, kLightGrey)) << c.hp << "/" << c.vp;
    }
}

TEST_F(DisplayPixels, SummitDiscTurnsGreenAfterConquest) {
    const int sx = 220 + 46 + 10, sy = 360 + 21 + 10;  // summit 1
    RedrawRegion(0, 0, W, H);
    EXPECT_EQ(at(sx, sy), (ui::Color{255, 0, 0}));
    state::write_text(1, state::kSummitMarks, "X----");
    // Only the 20 x 20 pixels around summit 1 are drawn again. Summit 2, at 636,251, lies outside
    // and must keep the red of the first redraw.
    RedrawRegion(sx - 10, sy - 10, 20, 20);
    EXPECT_EQ(at(sx, sy), (ui::Color{0, 255, 0}));
    EXPECT_EQ(at(sx + 1, sy + 1), (ui::Color{0, 255, 0}));
    // Six pixels from the centre the tile shows again, which bounds the size of the green disc.
    EXPECT_EQ(at(sx + 6, sy), kTileColour);
    EXPECT_EQ(at(580 + 56, 220 + 31), (ui::Color{255, 0, 0}));  // summit 2 still red
}

TEST_F(DisplayPixels, FogCoversATank) {
    state::write_number(2, state::kTankX, 300);
    state::write_number(2, state::kTankY, 200);
    RedrawRegion(0, 0, W, H);
    const int tx = 300 + 46 + 8, ty = 200 + 21 + 9;  // inside the tank picture
    EXPECT_EQ(at(tx, ty), (ui::Color{0, 0, 0}));
    // The cloud's centre falls on screen at 366,221. The tank pixel at 354,230 is 12 left and 9
    // below it, a distance of 15, well inside the cloud, so the fog has to be drawn over the tank.
    game.fog[1] = {320, 200, 3};
    RedrawRegion(0, 0, W, H);
    EXPECT_EQ(at(tx, ty), (ui::Color{220, 220, 220}));
    EXPECT_EQ(at(320 + 46 + 59, 200 + 21), (ui::Color{220, 220, 220}));
    // With the check before it, this puts the cloud's right edge between 59 and 62 pixels from its
    // centre.
    EXPECT_EQ(at(320 + 46 + 62, 200 + 21), kTileColour);
}

TEST_F(DisplayPixels, RaisedPanelLeavesColumnXAndRowYAsTheyWere) {
    platform.clear_clip();
    // Both corners are included, so this gives a black ground of 100 x 100 pixels on which
    // anything the panel leaves alone stays black.
    platform.fill_rect(0, 0, 99, 99, {0, 0, 0}, {0, 0, 0});
    display::DrawRaisedPanel(10, 20, 40, 30);
    // The panel at 10,20 of size 40 x 30 paints columns 11 to 49 and rows 21 to 49: the far edge
    // is x + width - 1, while the first column and row stay as they were.
    const struct {
        int x, y;
        ui::Color c;
    } cases[] = {
        {10, 30, {0, 0, 0}},       {30, 20, {0, 0, 0}},        // column x, row y untouched
        {11, 30, {255, 255, 255}}, {30, 21, {255, 255, 255}},  // white line
        {11, 48, {255, 255, 255}}, {49, 30, {128, 128, 128}},  // grey line right
        {30, 49, {128, 128, 128}}, {49, 49, {128, 128, 128}},  // and bottom
        {12, 22, kLightGrey},      {30, 30, kLightGrey},       // the face
        {48, 48, kLightGrey},      {50, 30, {0, 0, 0}},        // nothing beyond
        {30, 50, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        const ui::Color p = at(c.x, c.y);
        EXPECT_EQ(p, c.c) << c.x << "," << c.y << ": " << p.r << " " << p.g << " " << p.b;
    }
}

TEST_F(DisplayPixels, StatusStripTextsAreBlueOnWhiteAndTheStatusTextGoesAway) {
    const ui::Color blue{0, 0, 200};
    game.status_text = "Höhe: 200m";
    RedrawRegion(0, 0, W, 20);
    // Where a letter's ink falls depends on the font, so a whole box is searched for the colour
    // instead of one pixel.
    EXPECT_TRUE(any({4, 3, 120, 16}, blue));             // player line
    EXPECT_TRUE(any({4, 3, 120, 16}, {255, 255, 255}));  // opaque white background
    EXPECT_TRUE(any({W / 2 - 30, 3, 60, 16}, blue));     // status text
    EXPECT_TRUE(any({W - 120, 3, 116, 16}, blue));       // wind text
    EXPECT_EQ(at(2, 10), kLightGrey);
    EXPECT_EQ(at(W - 1, 10), (ui::Color{92, 92, 92}));  // outline after the command bar
    // Nothing is changed between the two redraws, so the status text must last for one drawing
    // only.
    RedrawRegion(0, 0, W, 20);
    EXPECT_FALSE(any({W / 2 - 30, 3, 60, 16}, blue));
}

TEST_F(DisplayPixels, OverviewKeepsTheFlightTraceUntilTheShotIsOver) {
    game.overview_shown = true;
    game.shot.in_flight = true;
    game.shot.x = 100;
    game.shot.y = 100;
    // The overview is drawn at a fifth of the map's size with its origin at W - 260, H - 180: the
    // shot at 100,100 gives 20,20 in it, or 760,540 on screen, and 600,400 gives 120,80.
    const int dot_x = 20 + W - 260, dot_y = 20 + H - 180;
    // The region is 60 x 60 around the shot on the map, far from the overview, yet the trace dot
    // must appear there too.
    RedrawRegion(146 - 30, 121 - 30, 60, 60);
    EXPECT_EQ(at(dot_x, dot_y), (ui::Color{0, 0, 0}));
    game.shot.x = 600;
    game.shot.y = 400;
    RedrawRegion(0, 0, W, H);  // the tiles beneath are drawn again
    EXPECT_EQ(at(dot_x, dot_y), (ui::Color{0, 0, 0}));
    EXPECT_EQ(at(120 + W - 260, 80 + H - 180), (ui::Color{0, 0, 0}));

    // The impact discards the cache: the overview is drawn fresh.
    game.shot.in_flight = false;
    // The test does by hand what an impact does. The handle is set to 0 after the deletion so that
    // the next redraw does not use a picture that is gone.
    platform.delete_picture(game.pictures.overview_cache);
    game.pictures.overview_cache = 0;
    RedrawRegion(0, 0, W, H);
    EXPECT_NE(at(dot_x, dot_y), (ui::Color{0, 0, 0}));
    EXPECT_EQ(at(W - 261, H - 100), (ui::Color{0, 0, 0}));  // the frame
}

}  // namespace
