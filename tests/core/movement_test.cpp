#include "terrain/movement.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "display/view.h"
#include "small_game.h"

namespace {

using state::game;
using state::read_number;

// Tests that place no tank themselves rely on Anna, player 1, being on turn at (400, 400): one
// click to the right must bring her to x = 420.
class Movement : public SmallGame {
  protected:
    void SetUp() override {
        SmallGame::SetUp();
        add_anna_and_bert();
    }
    // The point is relative to the pad, not the window; (20, 20) is its centre field and (35, 20)
    // its right arrow.
    void click(int x, int y2) { terrain::direction_pad_click(x, y2); }
    double fuel() { return state::cur(state::kFuel); }
};

// The clicks sit on both sides of the field borders. On row 20, x = 5 is outside, 6 to 15 is left,
// 16 to 28 the centre, 29 to 38 right and 39 outside again.
TEST_F(Movement, PadFieldsAndTheirBoundaries) {
    const struct {
        int x, y2;
        int dx, dy;
        int direction;  // 0: no move
    } cases[] = {
        {15, 20, -20, 0, 4}, {16, 20, 0, 0, 0},   {2, 2, 0, 0, 0},    {20, 6, 0, -20, 1},
        {20, 5, 0, 0, 0},    {28, 15, 0, -20, 1}, {20, 16, 0, 0, 0},  {20, 31, 0, 20, 3},
        {16, 38, 0, 20, 3},  {20, 39, 0, 0, 0},   {20, 30, 0, 0, 0},  {29, 16, 20, 0, 2},
        {38, 29, 20, 0, 2},  {39, 20, 0, 0, 0},   {6, 29, -20, 0, 4}, {5, 20, 0, 0, 0},
        {28, 29, 0, 0, 0},   {15, 30, 0, 0, 0},   {44, 40, 0, 0, 0},
    };
    for (const auto& c : cases) {
        place_tank(1, 400, 400);
        // The count lasts for the whole turn; without the reset, moves from earlier rows would add
        // up and the check for exactly 1 would fail.
        game.moves_this_turn = 0;
        // A click that moves nothing must leave this 2 in place, while a move stores its own
        // direction: 1 up, 2 right, 3 down, 4 left.
        state::set_cur(state::kTankPicture, 2);
        click(c.x, c.y2);
        EXPECT_EQ(tank_x(), 400 + c.dx) << c.x << "," << c.y2;
        EXPECT_EQ(tank_y(), 400 + c.dy) << c.x << "," << c.y2;
        EXPECT_EQ(game.moves_this_turn, c.direction ? 1 : 0) << c.x << "," << c.y2;
        EXPECT_EQ(state::cur(state::kTankPicture), c.direction ? c.direction : 2)
            << c.x << "," << c.y2;
    }
    EXPECT_TRUE(platform.boxes.empty());
}

// (2, 2) lies in no arrow field, yet the click is not ignored: the fuel is checked before the
// field matters. A fuel of 20 already counts as empty.
TEST_F(Movement, CornerClickRepaintsTheStripOrTellsOfTheFuel) {
    platform.clear_ops();
    click(2, 2);
    EXPECT_TRUE(copied({0, 0, 1000, 20}));
    EXPECT_TRUE(platform.boxes.empty());

    state::set_cur(state::kFuel, 20);
    click(2, 2);
    ASSERT_EQ(platform.boxes.size(), 1u);
    EXPECT_EQ(platform.boxes[0].symbol, 1);
    EXPECT_EQ(platform.boxes[0].text, "Du hast keinen Sprit mehr!");
    EXPECT_EQ(platform.boxes[0].buttons, " Ok ");
}

// Every refusal still repaints the status strip and follows the tank; the centre field asks
// nothing and only follows the tank.
TEST_F(Movement, RefusalsAndTheCentreFollowTheTank) {
    const struct {
        const char* what;
        int x, y2;
        std::function<void()> setup;
        const char* box;  // nullptr: no message
    } cases[] = {
        {"no fuel", 35, 20, [] { state::set_cur(state::kFuel, 20); }, "Du hast keinen Sprit mehr!"},
        {"ten moves", 35, 20, [] { game.moves_this_turn = 10; },
         "Du bist schon weit genug gefahren!"},
        {"repair", 35, 20, [] { state::set_cur(state::kDismantled, 2); },
         "Wir sind beim reparieren!|Sollen wir aufhören?"},
        {"centre without fuel", 20, 20,
         [] {
             // Either value alone would bring up a box on an arrow field; the centre field must
             // pass over both.
             state::set_cur(state::kFuel, 0);
             state::set_cur(state::kDismantled, 2);
         },
         nullptr},
    };
    for (const auto& c : cases) {
        // Each case needs a fresh game, because the one before leaves its fuel, move count or
        // dismantled value behind. The case's own setup must therefore run after this.
        SetUp();
        place_tank(1, 1180, 780);  // off the screen of pages (1, 1)
        c.setup();
        platform.clear_ops();
        platform.boxes.clear();
        click(c.x, c.y2);
        EXPECT_EQ(tank_x(), 1180) << c.what;
        // The window is 1000 x 700 and a map point appears at x + 46, y + 21. 1180 + 46 + 20 =
        // 1246 > 1000 and 780 + 21 + 20 = 821 > 700, so both directions turn one page.
        EXPECT_EQ(game.view.hp, 2) << c.what;
        EXPECT_EQ(game.view.vp, 2) << c.what;
        EXPECT_TRUE(copied({45, 21, 1000, 700})) << c.what;
        EXPECT_EQ(copied({0, 0, 1000, 20}), c.box != nullptr) << c.what;
        if (c.box) {
            ASSERT_EQ(platform.boxes.size(), 1u) << c.what;
            EXPECT_EQ(platform.boxes[0].text, c.box);
        } else {
            EXPECT_TRUE(platform.boxes.empty()) << c.what;
        }
    }
}

// Only the fuel before the move counts: 21 is just enough to start, whatever the target costs.
// Level 40 costs 80, so 21 - 80 = -59, and the next click is refused.
TEST_F(Movement, FuelPaysTwiceTheLevelAndMayGoNegative) {
    state::set_cur(state::kFuel, 21);
    set_level(420, 400, 40);
    click(35, 20);
    EXPECT_EQ(tank_x(), 420);
    EXPECT_EQ(state::read_text(1, state::kFuel), "-59");
    click(35, 20);
    EXPECT_EQ(tank_x(), 420);
    ASSERT_EQ(platform.boxes.size(), 1u);
    EXPECT_EQ(platform.boxes[0].text, "Du hast keinen Sprit mehr!");

    // Water, reached from a depot, costs as much as level 14.
    place_tank(1, 400, 400);
    // Standing on a depot is what opens the way into water, which is level 99. The price is 2 * 14
    // = 28, not 2 * 99, leaving 72 of 100.
    game.depots[1] = {400, 400};
    state::set_cur(state::kFuel, 100);
    set_level(420, 400, 99);
    click(35, 20);
    EXPECT_EQ(tank_x(), 420);
    EXPECT_EQ(fuel(), 72);
}

// The outermost cells start at 0 and 1180 across and at 0 and 780 down. Standing on a depot lifts
// the bar on water and on occupied cells, both of which stop a tank that starts elsewhere.
TEST_F(Movement, BlockedAndAllowedTargets) {
    const struct {
        const char* what;
        double tx, ty;
        int x, y2;  // the arrow clicked
        std::function<void()> setup;
        bool moves;
    } cases[] = {
        {"top edge", 400, 0, 20, 10, [] {}, false},
        {"right edge", 1180, 400, 35, 20, [] {}, false},
        {"bottom edge", 400, 780, 20, 35, [] {}, false},
        {"left edge", 0, 400, 10, 20, [] {}, false},
        {"water", 400, 400, 35, 20, [] { set_level(420, 400, 99); }, false},
        {"another tank", 400, 400, 35, 20, [] { place_tank(2, 420, 400); }, false},
        {"foreign home", 400, 400, 35, 20,
         [] {
             state::write_number(2, state::kHomeX, 420);
             state::write_number(2, state::kHomeY, 400);
         },
         false},
        {"own home", 400, 400, 35, 20,
         [] {
             state::write_number(1, state::kHomeX, 420);
             state::write_number(1, state::kHomeY, 400);
         },
         true},
        {"depot", 400, 400, 35, 20,
         [] {
             game.depots[1] = {420, 400};
         },
         true},
        {"from a depot into water", 400, 400, 35, 20,
         [] {
             game.depots[1] = {400, 400};
             set_level(420, 400, 99);
         },
         true},
        {"from a depot onto a tank", 400, 400, 35, 20,
         [] {
             game.depots[1] = {400, 400};
             place_tank(2, 420, 400);
         },
         true},
    };
    for (const auto& c : cases) {
        // Homes, depots, water and Bert's place set by one case would otherwise block or allow the
        // move of the next.
        SetUp();
        // The own home case leaves its greeting in the list, and the cases after it expect no box.
        platform.boxes.clear();
        place_tank(1, c.tx, c.ty);
        c.setup();
        click(c.x, c.y2);
        const bool moved = tank_x() != c.tx || tank_y() != c.ty;
        EXPECT_EQ(moved, c.moves) << c.what;
        EXPECT_EQ(game.moves_this_turn, c.moves ? 1 : 0) << c.what;
        // A blocked move says nothing; only the own home greets the tank that arrives.
        if (std::string(c.what) == "own home") {
            ASSERT_EQ(platform.boxes.size(), 1u);
            EXPECT_EQ(platform.boxes[0].text, "Willkommen Daheim.");
        } else {
            EXPECT_TRUE(platform.boxes.empty()) << c.what;
        }
    }
}

TEST_F(Movement, TheTankRollsInTenStepsRepaintingTheCellItLeft) {
    platform.clear_ops();
    click(35, 20);
    std::vector<ui::Rect> cells;
    // Strip and map copies have other sizes, so 20 x 20 picks out the single cells of the
    // animation.
    for (const ui::Rect& r : platform.copies)
        if (r.w == 20 && r.h == 20) cells.push_back(r);
    ASSERT_EQ(cells.size(), 10u);
    for (int k = 0; k < 10; ++k) {
        // x = 400 appears at 446 in the window. The copies run from 446 to 464 in steps of 2, the
        // last one 2 pixels short of the new cell at 466; the row stays at 400 + 21.
        EXPECT_EQ(cells[k].x, 446 + 2 * k);
        EXPECT_EQ(cells[k].y, 421);
    }
    EXPECT_EQ(tank_x(), 420);
    // The status strip ends the move, the view stays.
    ASSERT_FALSE(platform.copies.empty());
    EXPECT_EQ(platform.copies.back().h, 20);
    EXPECT_FALSE(game.view.scrolled);
}

// After a move the tank's picture for its new direction is drawn in the cell it entered:
// facing right or left at (X, Y + 3), up or down at (X + 2, Y + 2).
TEST_F(Movement, TheTankIsDrawnFacingItsWayInTheCellItEntered) {
    for (int n = 1; n <= 20; ++n) {
        const std::string file = "panzer" + std::to_string(n) + ".bmp";
        // The sizes match the offsets: a sideways picture 14 high leaves 3 pixels above and below
        // in a cell of 20, an upright one of 16 x 16 leaves 2 on each side.
        platform.picture_files[file] = n == 2 || n == 4 ? ui::Size{20, 14} : ui::Size{16, 16};
        game.pictures.tanks[n] = platform.load_picture(file);
    }
    platform.record_ops = true;
    const struct {
        const char* what;
        int x, y2;
        int picture;
        double tx, ty;
        int left, top;
    } cases[] = {
        {"up", 20, 10, 1, 400, 380, 448, 403},
        {"right", 35, 20, 2, 420, 400, 466, 424},
        {"down", 20, 35, 3, 400, 420, 448, 443},
        {"left", 10, 20, 4, 380, 400, 426, 424},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        place_tank(1, 400, 400);
        game.moves_this_turn = 0;
        platform.clear_ops();
        click(c.x, c.y2);
        ASSERT_EQ(tank_x(), c.tx);
        ASSERT_EQ(tank_y(), c.ty);
        EXPECT_EQ(state::cur(state::kTankPicture), c.picture);
        // Only Anna's cell is repainted: the last tank drawn is hers.
        const headless::DrawOp* last = nullptr;
        // The range test needs the picture handles to rise in loading order, tanks[1] first and
        // tanks[20] last. Later matches overwrite earlier ones, so the final drawing remains,
        // after all steps of the roll.
        for (const headless::DrawOp& op : platform.ops)
            if (op.what == "picture" && op.pic >= game.pictures.tanks[1] &&
                op.pic <= game.pictures.tanks[20])
                last = &op;
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->pic, game.pictures.tanks[c.picture]);
        EXPECT_EQ(last->x, c.left);
        EXPECT_EQ(last->y, c.top);
    }
}

// Ten moves of 20 lead from x = 0 to 200; the eleventh click is refused. The limit belongs to the
// turn, so ten more moves reach 400 once Anna is on again.
TEST_F(Movement, TenMovesATurn) {
    place_tank(1, 0, 400);
    for (int k = 1; k <= 10; ++k) click(35, 20);
    EXPECT_EQ(tank_x(), 200);
    EXPECT_TRUE(platform.boxes.empty());
    click(35, 20);
    EXPECT_EQ(tank_x(), 200);
    ASSERT_EQ(platform.boxes.size(), 1u);
    EXPECT_EQ(platform.boxes[0].symbol, 1);
    EXPECT_EQ(platform.boxes[0].text, "Du bist schon weit genug gefahren!");
    EXPECT_EQ(platform.boxes[0].buttons, " Ok ");

    // The first call passes the turn to Bert, the second back to Anna.
    turns::end_of_turn();
    turns::end_of_turn();
    ASSERT_EQ(game.players.current, 1);
    for (int k = 1; k <= 10; ++k) click(35, 20);
    EXPECT_EQ(tank_x(), 400);
    // Still the one box from the refusal: neither the turn changes nor the ten new moves added
    // another.
    EXPECT_EQ(platform.boxes.size(), 1u);
}

TEST_F(Movement, ARepairIsStoppedOnlyOnYesAndNothingMoves) {
    // Answers are button numbers: 2 is "Nein" and keeps the stored 2, 1 is "Ja" and sets it to 0.
    // Even after "Ja" this click does not move the tank; it takes another one.
    for (int answer : {2, 1}) {
        state::set_cur(state::kDismantled, 2);
        platform.box_answers = {answer};
        click(35, 20);
        EXPECT_EQ(tank_x(), 400);
        EXPECT_EQ(state::read_text(1, state::kDismantled), answer == 1 ? "0" : "2");
        ASSERT_FALSE(platform.boxes.empty()) << answer;
        const headless::MessageBoxCall& box = platform.boxes.back();
        EXPECT_EQ(box.symbol, 0);
        EXPECT_EQ(box.text, "Wir sind beim reparieren!|Sollen wir aufhören?");
        EXPECT_EQ(box.buttons, " Ja |Nein");
        EXPECT_EQ(box.default_button, 1);
    }
    // The repair question comes before the fuel and the moves.
    state::set_cur(state::kDismantled, 1);
    state::set_cur(state::kFuel, 0);
    game.moves_this_turn = 10;
    // All three reasons to refuse hold at once, and the click is outside the arrow fields. The
    // repair question being the last box shows that no fuel or move message came after it.
    click(2, 2);
    ASSERT_FALSE(platform.boxes.empty());
    EXPECT_EQ(platform.boxes.back().text, "Wir sind beim reparieren!|Sollen wir aufhören?");
}

TEST_F(Movement, KeepInViewScrollsByWholePages) {
    // The view never goes past the map's edge: a page that would show more than is left of the
    // map stops where the map's last pixels meet the window's edge (origin 1245 - w, 821 - h),
    // and a page further that shows nothing more is not taken.
    const struct {
        int w, h;     // client size
        int hp, vp;   // pages before
        double x, y;  // map point
        int to_hp, to_vp;
        double ox, oy;  // the map point at the battlefield's top-left corner then
        bool scrolled;
    } cases[] = {
        {1000, 700, 1, 1, 400, 400, 1, 1, 0, 0, false},
        // Page 2 would end 55 pixels past the map: it shows the map's last 955 columns.
        {1000, 700, 1, 1, 1180, 400, 2, 1, 245, 0, true},
        // The whole cell at the point counts: 626 + 20 > 644 and 401 + 20 > 420; page 4 only
        // shows one column more than page 3, and one row more.
        {644, 420, 1, 1, 1180, 780, 4, 4, 601, 401, true},
        {644, 420, 1, 1, 560, 360, 1, 1, 0, 0, false},  // 606 + 20 <= 644 and 381 + 20 <= 420
        // A tank near the bottom of a 630 x 400 window is scrolled to, not left showing its
        // top rows.
        {614, 384, 1, 1, 100, 360, 1, 2, 0, 200, true},
        // The cell's last column and row on the client's edge stay; one pixel more scrolls.
        {1000, 700, 1, 1, 934, 659, 1, 1, 0, 0, false},
        {1000, 700, 1, 1, 935, 400, 2, 1, 245, 0, true},
        {1000, 700, 1, 1, 400, 660, 1, 2, 0, 121, true},
        {644, 420, 3, 3, 0, 0, 1, 1, 0, 0, true},
        // A minimised window has no client area: the view still settles.
        {0, 0, 1, 1, 400, 400, 2, 3, 300, 400, true},
        {0, 0, 1, 1, 1e12, -1e12, 4, 1, 900, 0, true},
        // Points far off the map end on the last page that shows more of it, at once.
        {1000, 700, 1, 1, 1e12, 1e12, 2, 2, 245, 121, true},
        {1000, 700, 4, 4, -1e12, -1e12, 1, 1, 0, 0, true},
        // A window larger than the map shows all of it from page 1 and never scrolls.
        {1400, 900, 1, 1, 1180, 780, 1, 1, 0, 0, false},
        // Its pages all show the same: they stay as they are.
        {1400, 900, 3, 2, 0, 0, 3, 2, 0, 0, false},
    };
    for (const auto& c : cases) {
        resize(c.w, c.h);
        game.view.hp = c.hp;
        game.view.vp = c.vp;
        platform.set_main_scroll_pos(false, c.hp - 1);
        platform.set_main_scroll_pos(true, c.vp - 1);
        platform.clear_ops();
        display::keep_in_view(c.x, c.y);
        const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h) + " at " +
                                 std::to_string(c.x) + "," + std::to_string(c.y);
        EXPECT_EQ(game.view.scrolled, c.scrolled) << what;
        EXPECT_EQ(game.view.hp, c.to_hp) << what;
        EXPECT_EQ(game.view.vp, c.to_vp) << what;
        EXPECT_EQ(platform.main_scroll_pos(false), c.to_hp - 1) << what;
        EXPECT_EQ(platform.main_scroll_pos(true), c.to_vp - 1) << what;
        if (c.scrolled) {
            ASSERT_EQ(platform.copies.size(), 1u) << what;
            EXPECT_TRUE(copied({45, 21, c.w, c.h})) << what;
            EXPECT_EQ(game.view.origin_x, c.ox) << what;
            EXPECT_EQ(game.view.origin_y, c.oy) << what;
            EXPECT_EQ(game.view.right, game.view.origin_x + c.w - 44) << what;
            EXPECT_EQ(game.view.bottom, game.view.origin_y + c.h - 20) << what;
            EXPECT_EQ(game.view.hp_last, c.to_hp + (c.w - 44) / 300) << what;
            EXPECT_EQ(game.view.vp_last, c.to_vp + (c.h - 20) / 200) << what;
        } else {
            EXPECT_TRUE(platform.copies.empty()) << what;
        }
    }
}

}  // namespace
