#include "terrain/movement.h"

#include <gtest/gtest.h>

#include <functional>

#include "small_game.h"

namespace {

using state::game;
using state::read_number;

class Movement : public SmallGame {
  protected:
    void SetUp() override {
        SmallGame::SetUp();
        add_anna_and_bert();
    }
    void click(int x, int y2) { terrain::direction_pad_click(x, y2); }
    double fuel() { return state::cur(state::kFuel); }
};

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
        game.moves_this_turn = 0;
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
    game.depots[1] = {400, 400};
    state::set_cur(state::kFuel, 100);
    set_level(420, 400, 99);
    click(35, 20);
    EXPECT_EQ(tank_x(), 420);
    EXPECT_EQ(fuel(), 72);
}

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
        SetUp();
        place_tank(1, c.tx, c.ty);
        c.setup();
        click(c.x, c.y2);
        const bool moved = tank_x() != c.tx || tank_y() != c.ty;
        EXPECT_EQ(moved, c.moves) << c.what;
        EXPECT_EQ(game.moves_this_turn, c.moves ? 1 : 0) << c.what;
        EXPECT_TRUE(platform.boxes.empty()) << c.what;
    }
}

TEST_F(Movement, TheTankRollsInTenStepsRepaintingTheCellItLeft) {
    platform.clear_ops();
    click(35, 20);
    std::vector<ui::Rect> cells;
    for (const ui::Rect& r : platform.copies)
        if (r.w == 20 && r.h == 20) cells.push_back(r);
    ASSERT_EQ(cells.size(), 10u);
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(cells[k].x, 446 + 2 * k);
        EXPECT_EQ(cells[k].y, 421);
    }
    EXPECT_EQ(tank_x(), 420);
    // The status strip ends the move, the view stays.
    EXPECT_EQ(platform.copies.back().h, 20);
    EXPECT_FALSE(game.view.scrolled);
}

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

    turns::end_of_turn();
    turns::end_of_turn();
    ASSERT_EQ(game.players.current, 1);
    for (int k = 1; k <= 10; ++k) click(35, 20);
    EXPECT_EQ(tank_x(), 400);
    EXPECT_EQ(platform.boxes.size(), 1u);
}

TEST_F(Movement, ARepairIsStoppedOnlyOnYesAndNothingMoves) {
    for (int answer : {2, 1}) {
        state::set_cur(state::kDismantled, 2);
        platform.box_answers = {answer};
        click(35, 20);
        EXPECT_EQ(tank_x(), 400);
        EXPECT_EQ(state::read_text(1, state::kDismantled), answer == 1 ? "0" : "2");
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
    click(2, 2);
    EXPECT_EQ(platform.boxes.back().text, "Wir sind beim reparieren!|Sollen wir aufhören?");
}

TEST_F(Movement, KeepInViewScrollsByWholePages) {
    platform.clear_ops();
    terrain::keep_in_view(400, 400);
    EXPECT_FALSE(game.view.scrolled);
    EXPECT_TRUE(platform.copies.empty());

    resize(644, 420);
    platform.clear_ops();
    terrain::keep_in_view(1180, 780);
    EXPECT_TRUE(game.view.scrolled);
    EXPECT_EQ(game.view.hp, 3);  // 1180 + 46 - 600 = 626 <= 644
    EXPECT_EQ(game.view.vp, 3);  // 780 + 21 - 400 = 401 <= 420
    EXPECT_EQ(platform.main_scroll_pos(false), 2);
    EXPECT_EQ(platform.main_scroll_pos(true), 2);
    EXPECT_EQ(game.view.origin_x, 600);
    EXPECT_EQ(game.view.origin_y, 400);
    EXPECT_EQ(game.view.hp_last, 5);
    EXPECT_EQ(game.view.vp_last, 5);
    ASSERT_EQ(platform.copies.size(), 1u);
    EXPECT_TRUE(copied({46, 21, 644, 420}));

    terrain::keep_in_view(0, 0);
    EXPECT_EQ(game.view.hp, 1);
    EXPECT_EQ(game.view.vp, 1);
}

}  // namespace
