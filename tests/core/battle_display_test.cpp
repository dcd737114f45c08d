/*
 * Draws a two-player battle window on a recording platform and checks the recorded drawing
 * operations, copies and game values. The fixture resets the global game, registers the platform,
 * gives the window and the off-screen picture the same size, loads pictures and computes the view.
 * A test then changes game state, clears the recorded operations, calls a display function and
 * looks its output up by kind and position. On page 1 a map point (x, y) lies at client (x + 46, y
 * + 21), which explains most expected coordinates. Order in the record matters too, because later
 * drawing covers earlier drawing.
 */
#include "display/battle_display.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "display/view.h"
#include "platform/headless/headless_services.h"
#include "state/game.h"
#include "state/map.h"
#include "state/player_table.h"
#include "ui/events.h"

namespace {

using display::RedrawRegion;
using headless::DrawOp;
using state::game;

constexpr ui::Color kLightGrey{192, 192, 192};
constexpr ui::Color kStatusBlue{0, 0, 200};
constexpr ui::Color kGreen{0, 255, 0};
constexpr ui::Color kRed{255, 0, 0};
constexpr int W = 1000, H = 700;

// Two players on a 1000 x 700 client, every picture present, the view at page 1.
class DisplayTest : public ::testing::Test {
  protected:
    // The game is a global that outlives a test, so it is replaced first. The platform must be
    // registered before anything draws through it, and the view comes last because it is computed
    // from the client size set above it.
    void SetUp() override {
        game = state::Game{};
        state::fill_fixed_positions();
        ui::set_services(&platform);
        platform.open_window(ui::kMainWindow, ui::WindowStyle::Main, "", {0, 0, 630, 400});
        // The window is opened 630 x 400, so its client area is overwritten here. The tests'
        // expected positions derive from W and H.
        platform.windows[ui::kMainWindow].client = {W, H};
        platform.create_offscreen(W, H);

        state::Pictures& pics = game.pictures;
        // Picture slots count from 1, as the tile, tank and symbol numbers do; the loops leave
        // slot 0 alone.
        for (int n = 1; n <= 16; ++n) pics.tiles[n] = picture("karte" + std::to_string(n));
        pics.tiles_found = 16;
        for (int n = 1; n <= 20; ++n) pics.tanks[n] = picture("panzer" + std::to_string(n));
        for (int n = 1; n <= 9; ++n) pics.symbols[n] = picture("symb" + std::to_string(n));
        pics.symbols_found = 9;
        pics.depot = picture("depot");
        pics.overview = picture("karte17");

        state::add_row();
        state::write_text(1, state::kName, "Anna");
        state::add_row();
        state::write_text(2, state::kName, "Bert");
        // The group is stored as text. Bert's 1 shifts his tank picture by four and makes his
        // square in the overview yellow, while Anna stays in group 0.
        state::write_text(2, state::kGroup, "1");
        game.players.current = 1;
        game.wind = {12, 225, "SW"};
        set_view(1, 1);
    }

    // Registers a 20 x 20 picture under the name before loading it, since the headless platform
    // takes the file's size from that table. Returns the handle that the tests compare with an
    // operation's pic. Tiles get this size too, so the tests check where a tile is placed and not
    // how much it covers.
    int picture(const std::string& name) {
        platform.picture_files[name + ".bmp"] = {20, 20};
        return platform.load_picture(name + ".bmp");
    }
    // The view values as the movement computes them from the client size.
    static void set_view(int hp, int vp) {
        game.view.hp = hp;
        game.view.vp = vp;
        display::compute_view();
    }
    // Returns the matching operations in drawing order; without a filter it returns all of that
    // kind. The meaning of x2 and y2 depends on the kind: the far corner of a rectangle, the end
    // of a line, the radius of a disc in x2, the radius and pen width of a circle, and the opaque
    // flag of a text in x2.
    std::vector<DrawOp> ops(const std::string& what,
                            const std::function<bool(const DrawOp&)>& keep = nullptr) const {
        std::vector<DrawOp> found;
        for (const DrawOp& op : platform.ops)
            if (op.what == what && (!keep || keep(op))) found.push_back(op);
        return found;
    }
    // Index of the first op of a kind drawn at (x, y), or -1.
    int index_of(const std::string& what, int x, int y) const {
        // The first match wins, so a result can serve as a drawing time: of two indices found, the
        // smaller one was drawn earlier and lies beneath.
        for (size_t k = 0; k < platform.ops.size(); ++k)
            if (platform.ops[k].what == what && platform.ops[k].x == x && platform.ops[k].y == y)
                return int(k);
        return -1;
    }
    // The position is the disc's centre in client coordinates, so map offsets have to be added by
    // the caller.
    std::vector<DrawOp> discs_at(int x, int y) const {
        return ops("disc", [&](const DrawOp& op) { return op.x == x && op.y == y; });
    }
    void redraw_all() {
        // Without this, operations of an earlier redraw would be counted again. The view and the
        // game state are left as the test set them.
        platform.clear_ops();
        RedrawRegion(0, 0, W, H);
    }
    // GoogleTest builds a new fixture object for each test, so recorded operations, windows and
    // the hourglass count start fresh.
    headless::HeadlessServices platform;
};

// The region starts one pixel right of the bar, which ends at column 44 and whose border tile
// column is 45, and just below the strip, which ends at row 20.
TEST_F(DisplayTest, RegionRightOfTheBarAndBelowTheStripDrawsNeither) {
    platform.clear_ops();
    RedrawRegion(46, 21, W, H);
    EXPECT_TRUE(ops("text").empty());
    EXPECT_TRUE(ops("picture_and").empty());
    EXPECT_TRUE(ops("fill_rect", [](const DrawOp& op) { return op.y < 21; }).empty());
    EXPECT_EQ(index_of("picture", 45, 21), 0);  // the first tile comes first
    ASSERT_FALSE(ops("picture").empty());
    // The tile is placed at 45 but clipped at 46: drawing is limited by the region and not by
    // moving the picture.
    EXPECT_EQ(ops("picture").front().clip.x, 46);
    ASSERT_EQ(platform.copies.size(), 1u);
    EXPECT_EQ(platform.copies[0].x, 46);
    // The width is passed on as asked, although 46 + 1000 reaches past the client's right edge.
    EXPECT_EQ(platform.copies[0].w, W);
}

TEST_F(DisplayTest, StatusStripAloneDrawsNoBattlefield) {
    platform.clear_ops();
    RedrawRegion(50, 0, W, 20);
    EXPECT_TRUE(ops("picture").empty());
    EXPECT_TRUE(ops("disc").empty());
    EXPECT_FALSE(platform.texts("Anna").empty());
    EXPECT_EQ(platform.hourglass_count, 0);
    EXPECT_EQ(platform.cursor, ui::Cursor::Arrow);
}

// The count adds up over the three redraws. It stays at 1 after the 101 x 100 and 60 x 60 regions,
// so small redraws do not touch the cursor, and after the big one the arrow is back.
TEST_F(DisplayTest, BigRegionsShowTheHourglass) {
    redraw_all();
    EXPECT_EQ(platform.hourglass_count, 1);
    EXPECT_EQ(platform.cursor, ui::Cursor::Arrow);
    RedrawRegion(100, 100, 101, 100);
    RedrawRegion(100, 100, 60, 60);
    EXPECT_EQ(platform.hourglass_count, 1);
}

TEST_F(DisplayTest, CommandBarHasNineRaisedButtonsAndEightSymbols) {
    redraw_all();
    // The bar starts at row 20, the strip's last row. That start also tells it apart from the
    // strip, which is filled from (0, 0).
    const auto bar = ops("fill_rect", [](const DrawOp& op) { return op.x == 0 && op.y == 20; });
    ASSERT_EQ(bar.size(), 1u);
    EXPECT_EQ(bar[0].x2, 44);
    EXPECT_EQ(bar[0].y2, H - 1);
    EXPECT_EQ(bar[0].color, kLightGrey);
    EXPECT_EQ(bar[0].color2, (ui::Color{0, 0, 0}));
    for (int b = 1; b <= 9; ++b) {
        // Buttons are 40 pixels apart: button 1 has its top at 23 and button 9 at 343. The symbol
        // sits 4 pixels right of and below the button's corner, at (6, 27) for button 1.
        const int top = 40 * b - 17;
        EXPECT_EQ(ops("fill_rect",
                      [&](const DrawOp& op) {
                          return op.x == 2 && op.y == top && op.color == ui::Color{255, 255, 255};
                      })
                      .size(),
                  1u)
            << "button " << b;
        const auto symbol =
            ops("picture_and", [&](const DrawOp& op) { return op.x == 6 && op.y == 40 * b - 13; });
        // Button 4 is raised like the others but has no symbol, so its slot in the pictures is
        // never looked for here.
        ASSERT_EQ(symbol.size(), b == 4 ? 0u : 1u) << "button " << b;
        if (b != 4) {
            EXPECT_EQ(symbol[0].pic, game.pictures.symbols[b]);
            EXPECT_EQ(symbol[0].color, kLightGrey);
        }
    }
    // With the fire dialog closed no wind rose is drawn; its circle appears once game.open.fire is
    // set.
    EXPECT_TRUE(ops("circle").empty());
}

TEST_F(DisplayTest, WindRoseWhileTheFireDialogIsOpen) {
    game.open.fire = true;
    game.wind.direction = 90;                // from the east
    state::set_cur(state::kDirection, 180);  // the gun points south
    redraw_all();
    const auto circle = ops("circle");
    ASSERT_EQ(circle.size(), 1u);
    EXPECT_EQ(circle[0].x, 22);
    EXPECT_EQ(circle[0].y, 410);
    EXPECT_EQ(circle[0].x2, 16);
    EXPECT_EQ(circle[0].y2, 2);  // pen width
    const auto lines = ops("line");
    // Two needles, blue drawn before red. The order matters beyond the rose: the red pen is the
    // one left over for the strip's outline.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].color, (ui::Color{0, 0, 255}));
    EXPECT_EQ(lines[0].x, 22);
    EXPECT_EQ(lines[0].y, 410);
    EXPECT_EQ(lines[1].color, (ui::Color{255, 0, 0}));
}

// Both needles end 14 pixels from the centre, truncated; straight and half-way values are
// exact, so a needle pointing up stays on column 22.
TEST_F(DisplayTest, WindRoseNeedlesEndWhereTheirBearingsPoint) {
    game.open.fire = true;
    // Bearings run clockwise from the top, so x = 22 + 14 sin b and y = 410 - 14 cos b. The sum is
    // truncated, not the offset: at 300 degrees x is 22 - 12.12 = 9.88, giving 9, where a
    // truncated offset would give 10. 360 has to land where 0 does.
    const struct {
        double bearing;
        int x, y;
    } cases[] = {
        {0, 22, 396},  {90, 36, 410},  {180, 22, 424}, {270, 8, 410},  {30, 29, 397},
        {60, 34, 403}, {120, 34, 417}, {150, 29, 422}, {210, 15, 422}, {240, 9, 417},
        {300, 9, 403}, {330, 15, 397}, {45, 31, 400},  {225, 12, 419}, {360, 22, 396},
    };
    for (const auto& c : cases) {
        game.wind.direction = c.bearing;
        state::set_cur(state::kDirection, c.bearing);
        platform.clear_ops();
        // The region covers the bar and reaches down to row 500, enough for the rose around row
        // 410.
        RedrawRegion(0, 0, 45, 500);
        const auto lines = ops("line");
        ASSERT_EQ(lines.size(), 2u) << c.bearing;
        for (const DrawOp& line : lines) {
            EXPECT_EQ(line.x2, c.x) << "bearing " << c.bearing;
            EXPECT_EQ(line.y2, c.y) << "bearing " << c.bearing;
        }
    }
}

TEST_F(DisplayTest, StripOutlineTakesThePenLeftByTheBar) {
    // A region starting at x = 50 misses the bar, so the strip gets a black outline. From x = 0
    // the bar is drawn first and its last pen colour carries over: grey 92 normally, red from the
    // second needle when the fire dialog is open. Drawing the strip before the bar would change
    // these colours.
    const struct {
        int x;
        bool fire;
        ui::Color outline;
    } cases[] = {{50, false, {0, 0, 0}}, {0, false, {92, 92, 92}}, {0, true, {255, 0, 0}}};
    for (const auto& c : cases) {
        game.open.fire = c.fire;
        platform.clear_ops();
        RedrawRegion(c.x, 0, W, 20);
        const auto strip =
            ops("fill_rect", [](const DrawOp& op) { return op.x == 0 && op.y == 0; });
        ASSERT_EQ(strip.size(), 1u) << c.x << " " << c.fire;
        EXPECT_EQ(strip[0].x2, W - 1);
        EXPECT_EQ(strip[0].y2, 20);
        EXPECT_EQ(strip[0].color, kLightGrey);
        EXPECT_EQ(strip[0].color2, c.outline) << c.x << " " << c.fire;
    }
}

TEST_F(DisplayTest, StatusStripShowsPlayerAndWind) {
    state::write_text(1, state::kPoints, "17");
    state::write_text(1, state::kFuel, "998.5");
    platform.clear_ops();
    RedrawRegion(0, 0, W, 20);
    const auto player = platform.texts("Anna");
    ASSERT_EQ(player.size(), 1u);
    // The points and the fuel are written above, but neither this test nor the fixture writes the
    // 5000. A change to a new player's starting capital therefore changes this text.
    EXPECT_EQ(player[0].text, "Anna, 17 Punkte, Kapital: 5000 Sprit: 998.5");
    EXPECT_EQ(player[0].x, 4);
    EXPECT_EQ(player[0].y, 3);
    EXPECT_EQ(player[0].color, kStatusBlue);
    EXPECT_EQ(player[0].x2, 1);  // opaque
    EXPECT_EQ(player[0].color2, (ui::Color{255, 255, 255}));
    const auto wind = platform.texts("Wind");
    ASSERT_EQ(wind.size(), 1u);
    EXPECT_EQ(wind[0].text, "Wind 225° SW Stärke 12");
    // The wind text is right-aligned and ends 3 pixels before the client's edge, so its start
    // depends on the measured width.
    EXPECT_EQ(wind[0].x, W - platform.text_width(wind[0].text) - 3);
    EXPECT_TRUE(platform.texts("Bert").empty());
}

// Drawing the strip consumes the status text: the redraw centres it and empties game.status_text,
// so a second redraw of the same region no longer shows it. Code that wants a text to stay must
// set it again.
TEST_F(DisplayTest, StatusTextIsShownOnce) {
    game.status_text = "Höhe: 200m";
    platform.clear_ops();
    RedrawRegion(0, 0, W, 20);
    const auto shown = platform.texts("Höhe");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].x, W / 2 - platform.text_width("Höhe: 200m") / 2);
    EXPECT_EQ(game.status_text, "");
    platform.clear_ops();
    RedrawRegion(0, 0, W, 20);
    EXPECT_TRUE(platform.texts("Höhe").empty());
}

TEST_F(DisplayTest, RightButtonShowsTheMapPointUnderTheMouse) {
    // Page 2 would begin at map point (300, 200), but the corner is held back so that the window
    // stays filled: 1200 - (1000 - 45) = 245 and 800 - (700 - 21) = 121.
    set_view(2, 2);  // on 1000 x 700 the view's corner is map point (245, 121), the map's edge
    // The value must be exactly 2. With 3 the right button's bit is set as well, yet nothing is
    // shown, so testing that bit alone would not do.
    const struct {
        int buttons;
        bool shown;
    } cases[] = {{2, true}, {3, false}, {1, false}, {0, false}};
    for (const auto& c : cases) {
        // The inverse of the mapping under test: the mouse is at (313, 247), and 313 - 46 + 245 =
        // 512 and 247 - 21 + 121 = 347 give the map point back.
        game.mouse = {46 + 512 - 245, 21 + 347 - 121, c.buttons};
        platform.clear_ops();
        RedrawRegion(0, 0, W, 20);
        const auto texts = platform.texts("512 - 347");
        ASSERT_EQ(texts.size(), c.shown ? 1u : 0u) << "buttons " << c.buttons;
        if (c.shown) {
            EXPECT_EQ(texts[0].x, 4);
            EXPECT_EQ(texts[0].text, "512 - 347");
        }
    }
}

TEST_F(DisplayTest, InFlightStripShowsTheDistanceAndIsCopiedAtOnce) {
    game.shot = {};
    game.shot.in_flight = true;
    game.shot.x = 500;
    game.shot.y = 300;
    game.shot.z = 400;
    // The distance loses its fraction, 123.7 becoming 123, and is held at 0 from below. Truncation
    // alone would turn -4.2 into -4.
    const struct {
        double distance;
        const char* text;
    } cases[] = {{123.7, "Distanz Kugel - Boden: 123 m"}, {-4.2, "Distanz Kugel - Boden: 0 m"}};
    for (const auto& c : cases) {
        game.shot.ground_distance = c.distance;
        platform.clear_ops();
        // The 60 x 60 square around the shell: map (500, 300) is client (546, 321), less 30 each
        // way. It lies wholly below the strip, and still the strip's text is renewed while a shot
        // is in flight.
        RedrawRegion(516, 291, 60, 60);
        const auto distance = platform.texts("Distanz");
        ASSERT_EQ(distance.size(), 1u);
        EXPECT_EQ(distance[0].text, c.text);
        EXPECT_EQ(distance[0].clip.x, 4);
        EXPECT_EQ(distance[0].clip.y, 3);
        EXPECT_EQ(distance[0].clip.h, 16);
        EXPECT_EQ(platform.texts("Wind 225").size(), 2u);
        EXPECT_TRUE(platform.texts("Anna").empty());
        // The strip is copied first, on its own, and the region asked for second. The clip has to
        // return to that region in between, or the battlefield would be drawn into the strip's
        // narrow area.
        ASSERT_EQ(platform.copies.size(), 2u);
        EXPECT_EQ(platform.copies[0].x, 4);
        EXPECT_EQ(platform.copies[0].y, 3);
        EXPECT_EQ(platform.copies[0].w, W);
        EXPECT_EQ(platform.copies[0].h, 20);
        EXPECT_EQ(platform.copies[1].x, 516);
        EXPECT_EQ(platform.copies[1].w, 60);
        // Back on the region for the battlefield.
        ASSERT_FALSE(ops("disc").empty());
        EXPECT_EQ(ops("disc").back().clip.x, 516);
        EXPECT_EQ(ops("disc").back().clip.y, 291);
    }
}

// The view never goes past the map's edge: the tiles fill the window from the view's corner
// on, and only a window larger than the map shows light grey beyond it.
TEST_F(DisplayTest, TilesFillTheViewAndLightGreyLiesOnlyBeyondTheMap) {
    // Pages are steps of 300 x 200, but the corner is limited by the map. Page (4, 3) would begin
    // at (900, 400) and is held at (245, 121), so tile 16 moves from (945, 621) to (700, 500) and
    // ends exactly at the client's corner. In the 1500 x 1000 window the whole map fits, and the
    // corner stays at (0, 0) even on page 4.
    const struct {
        int w, h, hp, vp;
        int tile16_x, tile16_y;  // where tile 16 (the map's bottom-right corner) is drawn
        bool grey;               // light grey beyond the map's right and bottom edges
        const char* what;
    } cases[] = {
        {1000, 700, 4, 3, 1245 - 300 - 245, 821 - 200 - 121, false, "pages past the edge"},
        {1000, 700, -1, 1, 945, 621, false, "pages left of the map, a state no command makes"},
        {1000, 700, 1, 1, 945, 621, false, "page 1"},
        {1500, 1000, 4, 4, 945, 621, true, "a window larger than the map"},
    };
    for (const auto& c : cases) {
        platform.windows[ui::kMainWindow].client = {c.w, c.h};
        platform.create_offscreen(c.w, c.h);
        // The view must be computed after the client size has changed, or its limits would be
        // those of the previous case.
        set_view(c.hp, c.vp);
        platform.clear_ops();
        RedrawRegion(0, 0, c.w, c.h);
        const int at = index_of("picture", c.tile16_x, c.tile16_y);
        ASSERT_GE(at, 0) << c.what;
        EXPECT_EQ(platform.ops[at].pic, game.pictures.tiles[16]) << c.what;
        // Every tile once; a grey page only right of and below the map.
        EXPECT_EQ(ops("picture",
                      [&](const DrawOp& op) {
                          // Depots use the same kind of operation, so tiles are recognised by
                          // their handles before they are counted.
                          for (int n = 1; n <= 16; ++n)
                              if (op.pic == game.pictures.tiles[n]) return true;
                          return false;
                      })
                      .size(),
                  16u)
            << c.what;
        // The width of 300 singles out page-sized fills. Homes have light grey fills too, but
        // their corners are 19 apart; the other two conditions leave out the bar and the strip.
        const auto grey = ops("fill_rect", [](const DrawOp& op) {
            return op.color == kLightGrey && op.x >= 45 && op.y >= 21 && op.x2 - op.x == 300;
        });
        EXPECT_EQ(!grey.empty(), c.grey) << c.what;
        for (const DrawOp& op : grey)
            EXPECT_TRUE(op.x >= 1245 || op.y >= 821)
                << c.what << ": grey at " << op.x << "," << op.y;
    }
}

TEST_F(DisplayTest, TilesOfTheFirstPageCoverTheClient) {
    redraw_all();
    for (int r = 1; r <= 4; ++r)
        for (int c = 1; c <= 4; ++c) {
            // Tiles are numbered row by row, four to a row: column 3 of row 2 is tile 7, at (645,
            // 221).
            const int at = index_of("picture", 300 * c - 255, 200 * r - 179);
            ASSERT_GE(at, 0) << c << "," << r;
            EXPECT_EQ(platform.ops[at].pic, game.pictures.tiles[4 * (r - 1) + c]);
        }
}

TEST_F(DisplayTest, DepotsAndImpactMarksOnlyWhereSlotsAreFilled) {
    game.depots[2] = {100, 200};
    game.depots[9] = {300, 40};
    game.impacts[1] = {500, 100};
    // An x of 0 marks the slot as empty even though y holds 100, so a mark must have a nonzero x
    // to be drawn.
    game.impacts[20] = {0, 100};  // empty
    redraw_all();
    const auto depots =
        ops("picture", [&](const DrawOp& op) { return op.pic == game.pictures.depot; });
    // Slots 2 and 9 give two depots in slot order, so empty slots in between do not end the
    // search.
    ASSERT_EQ(depots.size(), 2u);
    EXPECT_EQ(depots[0].x, 146);
    EXPECT_EQ(depots[0].y, 221);
    const auto crater = discs_at(546, 121);
    ASSERT_EQ(crater.size(), 1u);
    EXPECT_EQ(crater[0].x2, 3);
    EXPECT_EQ(crater[0].color, (ui::Color{70, 70, 20}));
    EXPECT_TRUE(discs_at(46, 121).empty());
}

TEST_F(DisplayTest, SummitsAreGreenWhereTheCurrentPlayerHasConqueredThem) {
    // Character k of the marks belongs to summit k. Player 1 is current, so summits 1 and 5 turn
    // green; Bert's five marks must not count.
    state::write_text(1, state::kSummitMarks, "X---X");
    state::write_text(2, state::kSummitMarks, "XXXXX");
    redraw_all();
    for (int k = 1; k <= 5; ++k) {
        // The disc's centre is the usual offset of (46, 21) plus 10 each way from the summit's
        // stored point.
        const auto disc = discs_at(int(game.summits[k].x) + 56, int(game.summits[k].y) + 31);
        ASSERT_EQ(disc.size(), 1u) << "summit " << k;
        EXPECT_EQ(disc[0].x2, 3);
        const ui::Color expected = k == 1 || k == 5 ? kGreen : kRed;
        EXPECT_EQ(disc[0].color, expected) << "summit " << k;
    }
}

TEST_F(DisplayTest, HomesAndTanksByFacingAndGroup) {
    state::write_number(1, state::kTankX, 100);
    state::write_number(1, state::kTankY, 60);
    state::write_text(1, state::kTankPicture, "3");
    state::write_number(2, state::kTankX, 300);
    state::write_number(2, state::kTankY, 200);
    state::write_number(2, state::kHomeX, 280);
    state::write_number(2, state::kHomeY, 200);
    state::write_text(2, state::kTankPicture, "4");
    redraw_all();

    // Anna's home was never set and so lies at map (0, 0). Homes are placed at x + 45, one column
    // left of the tanks' offset, and measure 20 x 20 with both corners included. The current
    // player's home has the red outline.
    const auto own_home =
        ops("fill_rect", [](const DrawOp& op) { return op.x == 45 && op.y == 21; });
    ASSERT_EQ(own_home.size(), 1u);
    EXPECT_EQ(own_home[0].x2, 64);
    EXPECT_EQ(own_home[0].y2, 40);
    EXPECT_EQ(own_home[0].color, kLightGrey);
    EXPECT_EQ(own_home[0].color2, (ui::Color{192, 0, 0}));
    const auto other_home =
        ops("fill_rect", [](const DrawOp& op) { return op.x == 325 && op.y == 221; });
    ASSERT_EQ(other_home.size(), 1u);
    EXPECT_EQ(other_home[0].color2, kLightGrey);

    // Picture 3 faces down: drawn at (X + 2, Y + 2); the other's picture 4 + 4 x group 1
    // faces left: drawn at (X, Y + 3).
    const int own = index_of("picture", 146 + 2, 81 + 2);
    ASSERT_GE(own, 0);
    EXPECT_EQ(platform.ops[own].pic, game.pictures.tanks[3]);
    const int other = index_of("picture", 346, 221 + 3);
    ASSERT_GE(other, 0);
    EXPECT_EQ(platform.ops[other].pic, game.pictures.tanks[8]);
    EXPECT_LT(index_of("fill_rect", 325, 221), other);  // home before tank
}

TEST_F(DisplayTest, FogHidesTheTankBeneath) {
    state::write_number(2, state::kTankX, 300);
    state::write_number(2, state::kTankY, 200);
    // The third value decides whether a cloud is drawn: 3 gives a disc of radius 60 around (356,
    // 231), 0 gives none. The disc must come after the tank, or the tank would show through.
    game.fog[1] = {310, 210, 3};
    game.fog[2] = {600, 600, 0};  // spent
    redraw_all();
    const auto fog = discs_at(356, 231);
    ASSERT_EQ(fog.size(), 1u);
    EXPECT_EQ(fog[0].x2, 60);
    EXPECT_EQ(fog[0].color, (ui::Color{220, 220, 220}));
    EXPECT_TRUE(discs_at(646, 621).empty());
    EXPECT_LT(index_of("picture", 346, 224), index_of("disc", 356, 231));
}

TEST_F(DisplayTest, ShellLooksBiggerTheHigherItFlies) {
    game.shot.in_flight = true;
    game.shot.x = 500;
    game.shot.y = 300;
    // The radii fit z / 150, truncated and held between 1 and 11: 299.9 gives 1, 300 gives 2, 1649
    // gives 10 and 1650 gives 11. The huge, infinite and NaN heights matter because converting a
    // double outside int's range is undefined in C++; the limits must apply before the conversion.
    const struct {
        double z;
        int radius;
    } cases[] = {{-80, 1},   {0, 1},     {299.9, 1}, {300, 2},          {1649, 10},
                 {1650, 11}, {1e12, 11}, {-1e12, 1}, {std::nan(""), 1}, {-INFINITY, 1}};
    for (const auto& c : cases) {
        game.shot.z = c.z;
        platform.clear_ops();
        RedrawRegion(516, 291, 60, 60);
        const auto shell = discs_at(546, 321);
        ASSERT_EQ(shell.size(), 1u) << c.z;
        EXPECT_EQ(shell[0].x2, c.radius) << c.z;
        EXPECT_EQ(shell[0].color, (ui::Color{0, 0, 0}));
    }
}

TEST_F(DisplayTest, ExplosionShowsTwelvePointsAroundTheImpact) {
    game.shot.exploding = true;
    game.shot.impact_x = 500;
    game.shot.impact_y = 300;
    // Points are 546 + r cos a and 321 + r sin a, rounded down and not toward zero. That shows at
    // radius 1000 and 210 degrees: 546 - 866.03 = -320.03 becomes -321. Points outside the client
    // are still drawn, so twelve are expected at both radii.
    const struct {
        double radius;
        int points[12][2];  // 0, 30, ..., 330 degrees; 90 is straight down
    } cases[] = {
        {10,
         {{556, 321},
          {554, 326},
          {551, 329},
          {546, 331},
          {541, 329},
          {537, 326},
          {536, 321},
          {537, 316},
          {541, 312},
          {546, 311},
          {551, 312},
          {554, 316}}},
        {1000,
         {{1546, 321},
          {1412, 821},
          {1046, 1187},
          {546, 1321},
          {46, 1187},
          {-321, 821},
          {-454, 321},
          {-321, -179},
          {46, -546},
          {546, -679},
          {1046, -546},
          {1412, -179}}},
    };
    for (const auto& c : cases) {
        game.shot.radius = c.radius;
        redraw_all();
        EXPECT_EQ(discs_at(546, 321).size(), 1u);
        const auto points = ops("pixel");
        ASSERT_EQ(points.size(), 12u);
        for (int k = 0; k < 12; ++k) {
            EXPECT_EQ(points[k].x, c.points[k][0]) << "r " << c.radius << " at " << 30 * k;
            EXPECT_EQ(points[k].y, c.points[k][1]) << "r " << c.radius << " at " << 30 * k;
        }
    }
}

// The overview sits in the bottom right corner, outside the small region around the shell. The
// copy therefore keeps the region's corner but takes the full client size, so that the overview
// reaches the window as well.
TEST_F(DisplayTest, OverviewIsCopiedWithTheRestOfTheWindow) {
    game.overview_shown = true;
    state::write_number(2, state::kTankX, 600);
    state::write_number(2, state::kTankY, 400);
    state::write_number(1, state::kHomeX, 1180);
    state::write_number(1, state::kHomeY, 780);
    platform.clear_ops();
    RedrawRegion(516, 291, 60, 60);
    ASSERT_EQ(platform.copies.size(), 1u);
    EXPECT_EQ(platform.copies[0].x, 516);
    EXPECT_EQ(platform.copies[0].w, W);
    EXPECT_EQ(platform.copies[0].h, H);
    const auto frame = ops("frame_rect");
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_EQ(frame[0].x, W - 261);
    EXPECT_EQ(frame[0].y2, H - 19);
    EXPECT_EQ(index_of("picture", W - 260, H - 180) >= 0, true);
    // The overview is a fifth of the map: home (1180, 780) lands at (236, 156) and tank (600, 400)
    // at (120, 80), both counted from the overview's corner (W - 260, H - 180).
    const int home = index_of("fill_rect", 236 + W - 260, 156 + H - 180);
    ASSERT_GE(home, 0);
    EXPECT_EQ(platform.ops[home].color, kLightGrey);
    const int yellow = index_of("fill_rect", 120 + W - 260, 80 + H - 180);
    ASSERT_GE(yellow, 0);
    EXPECT_EQ(platform.ops[yellow].x2, 124 + W - 260);
    EXPECT_EQ(platform.ops[yellow].color, (ui::Color{255, 255, 0}));
    const int white = index_of("fill_rect", W - 260, H - 180);  // group 0, tank at (0, 0)
    ASSERT_GE(white, 0);
    EXPECT_EQ(platform.ops[white].color, (ui::Color{255, 255, 255}));
    // No shot is in flight, so there is no trace to keep and no cache is made.
    EXPECT_EQ(game.pictures.overview_cache, 0);
}

TEST_F(DisplayTest, OverviewKeepsTheFlightTraceInItsCache) {
    game.overview_shown = true;
    game.shot.in_flight = true;
    game.shot.x = 101;
    game.shot.y = 52;
    platform.clear_ops();
    RedrawRegion(100, 100, 60, 60);
    const int first = game.pictures.overview_cache;
    ASSERT_NE(first, 0);
    // The cache starts one pixel left of and above the 240 x 160 overview, so it takes in the
    // frame as well.
    EXPECT_EQ(platform.picture_size(first).w, 243);
    EXPECT_EQ(platform.picture_size(first).h, 163);
    const auto dot = ops("pixel");
    ASSERT_EQ(dot.size(), 1u);
    // Map (101, 52) divided by 5 and truncated is (20, 10) in the overview.
    EXPECT_EQ(dot[0].x, 20 + W - 260);
    EXPECT_EQ(dot[0].y, 10 + H - 180);

    game.shot.x = 200;
    platform.clear_ops();
    RedrawRegion(100, 100, 60, 60);
    // The second redraw starts from the cached picture, which already holds the frame and the
    // first dot, adds the new dot and stores the result under a new handle. The old handle has to
    // be released, or every step of a flight would leave a picture behind.
    EXPECT_GE(index_of("picture", W - 261, H - 181), 0);  // the cache, not a fresh overview
    EXPECT_TRUE(ops("frame_rect").empty());
    EXPECT_EQ(platform.picture_size(first).w, 0);  // the old cache is gone
    EXPECT_NE(game.pictures.overview_cache, 0);
    ASSERT_FALSE(ops("pixel").empty());
    EXPECT_EQ(ops("pixel").front().x, 40 + W - 260);
}

TEST_F(DisplayTest, RaisedPanelClipsLeaveColumnXAndRowY) {
    platform.clear_ops();
    display::DrawRaisedPanel(10, 20, 40, 30);
    const auto fills = ops("fill_rect");
    ASSERT_EQ(fills.size(), 3u);
    // Three overlapping fills make the edges, each clipped differently. White stays visible in
    // column 11 and row 21, dark grey in column 49 and row 49, and light grey covers the inside.
    // Column 10 and row 20 are outside all three clips and keep what was there. Changing the order
    // would bury an edge.
    const struct {
        ui::Rect clip;
        int x1, y1, x2, y2;
        ui::Color c;
    } expected[] = {{{11, 21, 38, 28}, 10, 20, 50, 50, {255, 255, 255}},
                    {{12, 22, 38, 28}, 11, 21, 50, 50, {128, 128, 128}},
                    {{12, 22, 37, 27}, 11, 21, 49, 49, {192, 192, 192}}};
    for (int k = 0; k < 3; ++k) {
        const DrawOp& op = fills[k];
        const auto& e = expected[k];
        EXPECT_EQ(op.clip.x, e.clip.x) << k;
        EXPECT_EQ(op.clip.y, e.clip.y) << k;
        EXPECT_EQ(op.clip.w, e.clip.w) << k;
        EXPECT_EQ(op.clip.h, e.clip.h) << k;
        EXPECT_EQ(op.x, e.x1) << k;
        EXPECT_EQ(op.y, e.y1) << k;
        EXPECT_EQ(op.x2, e.x2) << k;
        EXPECT_EQ(op.y2, e.y2) << k;
        EXPECT_EQ(op.color, e.c) << k;
    }
    // The panel must lift its clip when done, otherwise later drawing would be cut to the panel's
    // inside.
    EXPECT_GE(platform.clip.w, 1 << 20);  // the whole client area again
}

TEST_F(DisplayTest, ScrollViewMovesByPagesAndClamps) {
    // Starting from page 2, a line moves one page and a page command two, held within 1 to 4: page
    // up gives 0 and becomes 1. Thumb positions count from 0, so 3 means page 4, and 9 is held at
    // 4.
    const struct {
        int kind, pos;
        int hp, vp;
    } cases[] = {
        {ui::kLineUp, 0, 2, 1},          {ui::kLineDown, 0, 2, 3},
        {ui::kLineLeft, 0, 1, 2},        {ui::kLineRight, 0, 3, 2},
        {ui::kPageUp, 0, 2, 1},          {ui::kPageDown, 0, 2, 4},
        {ui::kPageLeft, 0, 1, 2},        {ui::kPageRight, 0, 4, 2},
        {ui::kThumbVertical, 3, 2, 4},   {ui::kThumbVertical, 0, 2, 1},
        {ui::kThumbHorizontal, 3, 4, 2}, {ui::kThumbHorizontal, 0, 1, 2},
        {ui::kThumbHorizontal, 9, 4, 2},
    };
    for (const auto& c : cases) {
        set_view(2, 2);
        ui::event.scroll_pos = c.pos;
        platform.clear_ops();
        display::ScrollView(c.kind);
        EXPECT_EQ(game.view.hp, c.hp) << "kind " << c.kind << " pos " << c.pos;
        EXPECT_EQ(game.view.vp, c.vp) << "kind " << c.kind << " pos " << c.pos;
        // The scroll bars count from 0 while the view's pages count from 1. False asks for the
        // horizontal bar, true for the vertical one.
        EXPECT_EQ(platform.main_scroll_pos(false), c.hp - 1);
        EXPECT_EQ(platform.main_scroll_pos(true), c.vp - 1);
        ASSERT_EQ(platform.copies.size(), 1u);
        // Scrolling redraws from the battlefield's corner, so the command bar and the status strip
        // are not copied again.
        EXPECT_EQ(platform.copies[0].x, 45);
        EXPECT_EQ(platform.copies[0].y, 21);
    }
    set_view(4, 4);
    display::ScrollView(ui::kPageDown);
    display::ScrollView(ui::kPageRight);
    EXPECT_EQ(game.view.hp, 4);
    EXPECT_EQ(game.view.vp, 4);
}

TEST_F(DisplayTest, PictureMessageIsDrawnAgainOnTop) {
    char tmpl[] = "/tmp/brontal-display-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    const std::string file = dir + "/alert1.bmp";
    {
        // A BMP header is 54 bytes long, with the width at offset 18 and the height at offset 22
        // in little-endian order. 200 and 100 fit in the lowest byte, so the zeros after them
        // complete the numbers.
        std::string head(54, '\0');
        head[0] = 'B';
        head[1] = 'M';
        head[18] = char(200);
        head[22] = char(100);
        std::ofstream(file, std::ios::binary) << head;
    }
    // The headless platform loads pictures from this table, so the size is entered here as well
    // and must agree with the header's.
    platform.picture_files[file] = {200, 100};
    game.picture_message_shown = true;
    game.picture_message_file = file;
    game.picture_message_text = "Treffer!";
    redraw_all();
    const auto caption = ops("text_rect");
    ASSERT_EQ(caption.size(), 1u);
    EXPECT_EQ(caption[0].text, "Treffer!");
    EXPECT_EQ(caption[0].x, W / 2 - 100);
    // The 200 x 100 picture is centred, giving the corner (400, 300), and the caption starts
    // there. Its index must be higher than the first tile's, or the battlefield would cover the
    // message.
    EXPECT_GT(index_of("text_rect", W / 2 - 100, H / 2 - 50), index_of("picture", 45, 21));
    ASSERT_EQ(system(("rm -rf " + dir).c_str()), 0);
}

}  // namespace
