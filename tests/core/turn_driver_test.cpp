#include "turns/turn_driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "small_game.h"

namespace {

using state::game;

class TurnDriver : public SmallGame {
  protected:
    void SetUp() override {
        SmallGame::SetUp();
        add_anna_and_bert();
        add_player("Carl", 200, 100);
        turns::hand_over().start_of_round = [this] { calls.push_back("round"); };
        turns::hand_over().start_of_turn = [this] {
            calls.push_back("turn " + std::to_string(game.players.current));
        };
    }
    std::vector<std::string> calls;
};

TEST(CommandBar, ButtonsAreFortyPixelsHigh) {
    const struct {
        int y, button;
    } cases[] = {{21, 1},  {60, 1},  {61, 2},  {100, 2}, {101, 3},
                 {340, 8}, {341, 9}, {379, 9}, {20, 1},  {0, 1}};
    for (const auto& c : cases) EXPECT_EQ(turns::command_bar_button(c.y), c.button) << c.y;
}

TEST_F(TurnDriver, AClickWaitsForTheReleaseExceptOnTheDirectionPad) {
    // Button 7, the overview, acts once the button is up.
    platform.mouse_script = {{0, 0, 1}, {0, 0, 1}, {0, 0, 0}};
    turns::command_bar_click(20, 270);
    EXPECT_TRUE(game.overview_shown);
    EXPECT_TRUE(platform.mouse_script.size() == 1 && platform.mouse_script.front().buttons == 0);
    EXPECT_TRUE(copied({46, 21, 1000, 700}));

    // Button 2 moves the tank while the button is still held.
    platform.mouse_script = {{0, 0, 1}, {0, 0, 0}};
    turns::command_bar_click(35, 80);
    EXPECT_EQ(tank_x(1), 420);
    EXPECT_EQ(platform.mouse_script.size(), 2u);
}

TEST_F(TurnDriver, EndOfTurnAdvancesThePlayerAndResetsTheCounters) {
    game.moves_this_turn = 7;
    game.shots_this_turn = 2;
    turns::command_bar_click(20, 340);
    EXPECT_EQ(game.players.current, 2);
    EXPECT_EQ(game.moves_this_turn, 0);
    EXPECT_EQ(game.shots_this_turn, 0);
    EXPECT_EQ(state::read_text(1, state::kRoundsPlayed), "1");
    EXPECT_EQ(state::read_text(2, state::kRoundsPlayed), "");
    EXPECT_EQ(calls, std::vector<std::string>{"turn 2"});
    EXPECT_TRUE(copied({0, 0, 1000, 700}));
}

TEST_F(TurnDriver, TheRoundStartsBeforePlayerOnesTurn) {
    game.players.current = 3;
    turns::end_of_turn();
    EXPECT_EQ(game.players.current, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"round", "turn 1"}));
    turns::end_of_turn();
    turns::end_of_turn();
    turns::end_of_turn();
    EXPECT_EQ(calls,
              (std::vector<std::string>{"round", "turn 1", "turn 2", "turn 3", "round", "turn 1"}));
}

// Before the new player's turn begins, the view has moved to the tank and the whole window
// has been repainted.
TEST_F(TurnDriver, TheViewFollowsTheNewTankBeforeItsTurnBegins) {
    place_tank(2, 1180, 780);
    bool full_repaint = false;
    int hp = 0, vp = 0;
    turns::hand_over().start_of_turn = [&] {
        full_repaint = copied({0, 0, 1000, 700});
        hp = game.view.hp;
        vp = game.view.vp;
    };
    platform.clear_ops();
    turns::end_of_turn();
    EXPECT_TRUE(full_repaint);
    EXPECT_EQ(hp, 2);
    EXPECT_EQ(vp, 2);
}

// Button 4 and points below the bar do nothing once the button is up.
TEST_F(TurnDriver, ButtonsWithoutACommand) {
    for (int y : {141, 180, 381, 2000}) {
        game.moves_this_turn = 3;
        platform.clear_ops();
        turns::command_bar_click(35, y);
        EXPECT_EQ(game.players.current, 1) << y;
        EXPECT_EQ(game.moves_this_turn, 3) << y;
        EXPECT_FALSE(game.overview_shown) << y;
        EXPECT_TRUE(platform.copies.empty()) << y;
    }
}

// Closing the main window while a click waits for the button's release ends the program.
TEST_F(TurnDriver, AClosedWindowEndsTheWaitForTheRelease) {
    platform.mouse_script = {{0, 0, 1}};  // the button stays down
    ui::EventRecord close;
    close.kind = ui::kCloseAsked;
    close.window = ui::kMainWindow;
    platform.events = {close};
    EXPECT_THROW(turns::command_bar_click(20, 340), ui::ProgramEnd);
    EXPECT_EQ(game.players.current, 1);
}

TEST_F(TurnDriver, AScrollAtTheTurnStartRepaintsOnlyTheStatusStrip) {
    turns::hand_over().start_of_turn = [] { place_tank(2, 1180, 780); };
    platform.clear_ops();
    turns::end_of_turn();
    EXPECT_TRUE(game.view.scrolled);
    EXPECT_TRUE(copied({45, 21, 1000, 700}));
    ASSERT_FALSE(platform.copies.empty());
    EXPECT_EQ(platform.copies.back().h, 20);
    EXPECT_EQ(platform.copies.back().w, 1000);

    turns::hand_over().start_of_turn = [] {};
    platform.clear_ops();
    turns::end_of_turn();  // player 3 at (200, 100) brings the view back; nothing moves then
    EXPECT_FALSE(game.view.scrolled);
    ASSERT_FALSE(platform.copies.empty());
    EXPECT_EQ(platform.copies.back().h, 700);
}

TEST_F(TurnDriver, OnlyTheExactPrefixComputerMakesAComputerPlayer) {
    const struct {
        const char* name;
        bool computer;
    } cases[] = {{"Computer 1", true}, {"Computer", true},   {"computer 1", false},
                 {"Compute", false},   {" Computer", false}, {"COMPUTER", false}};
    for (const auto& c : cases) {
        state::write_text(2, state::kName, c.name);
        game.players.current = 1;
        turns::end_of_turn();
        EXPECT_EQ(game.computer_turn, c.computer) << c.name;
    }
}

TEST_F(TurnDriver, OneTimeInTwentyADepotAppearsOnLowGround) {
    set_level(20 * 9, 20 * 4, 15);  // cell (10, 5): too high
    set_level(20 * 2, 20 * 7, 14);  // cell (3, 8)
    game.depots[1] = {100, 100};
    game.depots[2] = {0, 0};
    game.depots[3] = {0, 0};
    state::script_random({1, 10 - 2, 5 - 2, 3 - 2, 8 - 2});
    state::clear_random_draws();
    turns::end_of_turn();
    EXPECT_EQ(game.depots[2].x, 60);  // one cell right of and below the cell tested
    EXPECT_EQ(game.depots[2].y, 160);
    EXPECT_EQ(game.depots[3].x, 0);
    // The one in twenty, then each cell's x from 58 columns and y from 38 rows.
    EXPECT_EQ(state::random_draws(), (std::vector<int>{20, 58, 38, 58, 38}));

    state::script_random({0, 10, 10});
    state::clear_random_draws();
    turns::end_of_turn();
    EXPECT_EQ(game.depots[3].x, 0);
    EXPECT_EQ(state::random_draws(), std::vector<int>{20});

    for (int k = 1; k <= 10; ++k) game.depots[k] = {100.0 + 20 * k, 100};
    const auto before = game.depots;
    state::script_random({1, 5, 5});
    turns::end_of_turn();
    EXPECT_EQ(game.depots[10].x, before[10].x);
    EXPECT_EQ(game.depots[1].x, before[1].x);

    // A map that is high ground all over gets no depot, and the turn still ends.
    for (auto& column : game.terrain) column.fill(30);
    game.depots[10] = {0, 0};
    state::script_random({1});
    const int current = game.players.current;
    turns::end_of_turn();
    EXPECT_EQ(game.depots[10].x, 0);
    EXPECT_NE(game.players.current, current);
}

// Computer turns that follow one another run one after the other: the stack does not grow
// with the number of turns.
TEST_F(TurnDriver, ComputerTurnsFollowOneAnotherWithoutNesting) {
    for (int p = 1; p <= 3; ++p)
        state::write_text(p, state::kName, "Computer " + std::to_string(p));
    int depth = 0, deepest = 0, played = 0;
    turns::hand_over().computer_turn = [&] {
        deepest = std::max(deepest, ++depth);
        // After 300 turns the players take over, so the game of computers stops.
        if (++played == 300)
            for (int p = 1; p <= 3; ++p) state::write_text(p, state::kName, "Mensch");
        turns::command_bar_click(20, 340);
        --depth;
    };
    game.players.current = 3;
    turns::end_of_turn();
    EXPECT_EQ(played, 300);
    EXPECT_EQ(deepest, 1);
    EXPECT_FALSE(game.computer_turn);
    EXPECT_EQ(game.players.current, 1);  // 301 turn ends after player 3: 301 % 3 = 1
    ASSERT_EQ(calls.size(), 301u + 101u);
    EXPECT_EQ(calls[0], "round");
    EXPECT_EQ(calls[1], "turn 1");
    EXPECT_EQ(calls[2], "turn 2");
    EXPECT_EQ(calls.back(), "turn 1");
}

TEST_F(TurnDriver, AComputerTurnThatDoesNotEndLeavesTheLoop) {
    state::write_text(2, state::kName, "Computer 1");
    int played = 0;
    turns::hand_over().computer_turn = [&] { ++played; };
    turns::end_of_turn();
    EXPECT_EQ(played, 1);
    EXPECT_EQ(game.players.current, 2);
}

}  // namespace
