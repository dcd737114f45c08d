// Winning and the four ways to go on after a destroyed tank.
#include "outcome/game_end.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "notices.h"

namespace {

using state::game;

class GameEnd : public NoticeGame {
  protected:
    void SetUp() override {
        NoticeGame::SetUp();
        add_anna_and_bert();
        add_player("Carl", 200, 100);
        add_player("Dora", 300, 100);
    }
    static int taken_starts() {
        int n = 0;
        for (int k = 1; k <= 50; ++k) n += game.starts[k].taken != 0;
        return n;
    }
    static std::pair<double, double> home(int p) {
        return {state::read_number(p, state::kHomeX), state::read_number(p, state::kHomeY)};
    }
    static std::pair<double, double> start(int k) { return {game.starts[k].x, game.starts[k].y}; }
};

TEST_F(GameEnd, TheWinnerGainsFourHundredLessOnePerTurnAtLeastOneHundred) {
    const struct {
        const char* rounds;
        double bonus;
    } cases[] = {{"0", 400}, {"40", 360}, {"299", 101}, {"300", 100}, {"1000", 100}};
    // "Spielende" leaves the points as the win made them.
    for (const auto& c : cases) {
        SetUp();
        state::write_text(1, state::kRoundsPlayed, c.rounds);
        state::write_text(1, state::kPoints, "260");
        ui.boxes.clear();
        ui.box_answers = {1, 3};  // the high-score entry's " Danke ", then the question
        EXPECT_THROW(outcome::win(), ui::ProgramEnd);
        EXPECT_EQ(state::read_number(1, state::kPoints), 260 + c.bonus) << c.rounds;
        ASSERT_EQ(ui.boxes.size(), 2u);
        EXPECT_EQ(ui.boxes[1].text, "Wie soll es weitergehen?");
        EXPECT_EQ(ui.boxes[1].buttons, "Weiterspielen|Neuanfang|Spielende");
        EXPECT_EQ(ui.boxes[1].symbol, 0);
        EXPECT_EQ(ui.boxes[1].default_button, 1);
    }
}

TEST_F(GameEnd, TheWinnerIsTold) {
    game.players.current = 2;
    ui.box_answers = {1};
    outcome::win();
    EXPECT_EQ(ui.notices, std::vector<std::string>{"Bert, Du hast gewonnen!!! @ alert5.bmp"});
    // Then the winner enters the high-score list, then the question.
    EXPECT_EQ(boxes(), (std::vector<std::string>{
                           "    Deine Spitzenleistung wird in die Ehrenliste mit aufgenommen!|"
                           "    Du hast mit 400 Punkten den 1. Platz erreicht.",
                           "Wie soll es weitergehen?"}));
}

TEST_F(GameEnd, WeiterspielenAfterAWinTakesTheFirstFreeStart) {
    game.players.current = 2;
    state::write_text(2, state::kSummitMarks, "XXXXX");
    state::write_text(1, state::kSummitMarks, "X----");
    ui.box_answers = {1};
    outcome::win();
    EXPECT_EQ(home(2), start(2));
    EXPECT_EQ(state::read_text(2, state::kSummitMarks), "-----");
    EXPECT_EQ(state::read_number(2, state::kTankX), game.starts[2].x);
    // The others keep everything.
    EXPECT_EQ(state::read_text(1, state::kSummitMarks), "X----");
    EXPECT_EQ(tank_x(1), 400);
    EXPECT_EQ(taken_starts(), 4);
    EXPECT_TRUE(copied_on_ui({0, 0, 1000, 700}));

    // With an earlier start free, the winner's fresh tank goes there.
    game.starts[1].taken = 0;
    ui.box_answers = {1};
    outcome::win();
    EXPECT_EQ(home(2), start(1));
    EXPECT_EQ(game.starts[2].taken, 0);
}

TEST_F(GameEnd, NeuanfangAfterAWinRestartsEveryTank) {
    for (int p = 1; p <= 4; ++p) state::write_text(p, state::kPoints, "77");
    game.players.current = 3;
    ui.box_answers = {1, 2};
    outcome::win();
    for (int p = 1; p <= 4; ++p) {
        EXPECT_EQ(home(p), start(p)) << p;
        EXPECT_EQ(state::read_text(p, state::kPoints), "0") << p;
    }
    EXPECT_EQ(state::read_text(3, state::kName), "Carl");
    EXPECT_EQ(game.players.current, 3);
    EXPECT_EQ(taken_starts(), 4);
}

TEST_F(GameEnd, SpielendeEndsTheProgram) {
    ui.box_answers = {1, 3};
    EXPECT_THROW(outcome::win(), ui::ProgramEnd);
    for (int answer : {4, 5, 0}) {
        ui.box_answers = {answer};
        EXPECT_THROW(outcome::fate_of_destroyed_tank(2), ui::ProgramEnd) << answer;
    }
}

TEST_F(GameEnd, WeiterspielenGivesTheDestroyedPlayerAFreshTank) {
    state::write_text(2, state::kCondition, "-3");
    state::write_text(2, state::kRoundsPlayed, "7");
    state::write_text(2, state::kGroup, "3");
    ui.box_answers = {1};
    outcome::fate_of_destroyed_tank(2);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Bert, wie soll es weitergehen?");
    EXPECT_EQ(ui.boxes[0].buttons, "Weiterspielen|Ausscheiden|Neuanfang|Spielende");
    EXPECT_EQ(ui.boxes[0].symbol, 0);
    EXPECT_EQ(state::read_text(2, state::kCondition), "100");
    EXPECT_EQ(state::read_text(2, state::kName), "Bert");
    EXPECT_EQ(state::read_text(2, state::kGroup), "3");
    EXPECT_EQ(state::read_text(2, state::kRoundsPlayed), "7");
    EXPECT_EQ(home(2), start(2));
    EXPECT_EQ(taken_starts(), 4);
}

TEST_F(GameEnd, AusscheidenMovesTheRowsBehindUp) {
    const std::pair<double, double> dora_home = home(4);
    ui.box_answers = {2};
    outcome::fate_of_destroyed_tank(2);
    EXPECT_EQ(game.players.count, 3);
    EXPECT_EQ(state::read_text(2, state::kName), "Carl");
    EXPECT_EQ(state::read_text(3, state::kName), "Dora");
    EXPECT_EQ(home(3), dora_home);
    EXPECT_EQ(game.starts[2].taken, 0);
    EXPECT_EQ(taken_starts(), 3);
    EXPECT_EQ(game.players.current, 1);
}

// "Ausscheiden" keeps the current player number: it names the player who moved into the row,
// or after the last row nobody, whose turn the turn driver then ends.
TEST_F(GameEnd, AusscheidenKeepsTheCurrentPlayerNumber) {
    const struct {
        int current, leaving;
        bool held;  // the number names a row in use afterwards
        const char* holder;
        bool holder_left;
    } cases[] = {
        {4, 4, false, "", true},
        {3, 4, true, "Carl", false},
        {3, 1, true, "Dora", false},
        {2, 2, true, "Carl", true},
    };
    for (const auto& c : cases) {
        SetUp();
        game.players.current = c.current;
        ui.box_answers = {2};
        outcome::fate_of_destroyed_tank(c.leaving);
        EXPECT_EQ(game.players.count, 3);
        EXPECT_EQ(game.players.current, c.current) << c.current << " " << c.leaving;
        EXPECT_EQ(game.players.current <= game.players.count, c.held)
            << c.current << " " << c.leaving;
        if (c.held) {
            EXPECT_EQ(state::read_text(game.players.current, state::kName), c.holder);
        }
        EXPECT_EQ(game.turn_holder_left, c.holder_left) << c.current << " " << c.leaving;
        // The tank is gone from the screen at once.
        EXPECT_TRUE(copied_on_ui({0, 0, 1000, 700}));
    }
}

TEST_F(GameEnd, TheOnlyPlayerLeavingEndsTheProgram) {
    for (int r = 4; r >= 2; --r) state::remove_row(r);
    ui.box_answers = {2};
    EXPECT_THROW(outcome::fate_of_destroyed_tank(1), ui::ProgramEnd);
    EXPECT_EQ(game.players.count, 0);
}

TEST_F(GameEnd, NeuanfangWithSixteenPlayersAlwaysFindsStarts) {
    for (int p = 5; p <= 16; ++p) add_player("Spieler " + std::to_string(p), 20, 20);
    game.mines[1] = {100, 100, "Hallo", ""};
    game.fog[1] = {300, 300, 2};
    game.impacts[1] = {50, 60};
    game.depots[1] = {500, 500};
    for (int round = 0; round < 30; ++round) {
        ui.box_answers = {3};
        outcome::fate_of_destroyed_tank(1 + round % 16);
    }
    std::set<std::pair<double, double>> homes;
    for (int p = 1; p <= 16; ++p) {
        homes.insert(home(p));
        EXPECT_EQ(home(p), start(p)) << p;
    }
    EXPECT_EQ(homes.size(), 16u);
    EXPECT_EQ(taken_starts(), 16);
    // The map keeps its mines, fog, craters and depots.
    EXPECT_EQ(game.mines[1].greeting, "Hallo");
    EXPECT_EQ(game.fog[1].rounds, 2);
    EXPECT_EQ(game.impacts[1].x, 50);
    EXPECT_EQ(game.depots[1].x, 500);
}

// The win's picture comes first, then the winner's entry in the list, then the question.
TEST_F(GameEnd, TheWinIsShownBeforeTheEntryAndTheQuestion) {
    game.players.current = 2;
    ui.box_answers = {1};
    ui.journal.clear();
    outcome::win();
    EXPECT_TRUE(in_order(ui.journal, {"picture alert5.bmp", "caption Bert, Du hast gewonnen!!!",
                                      "box     Deine Spitzenleistung",
                                      "box Wie soll es weitergehen?", "copy 2 0,0,1000,700"}));
    EXPECT_EQ(count_of(ui.journal, "box     Deine Spitzenleistung"), 1);
}

// Homes out of row order: Anna's home is the second start, Bert's the first. "Neuanfang"
// frees every start before it gives anyone a fresh tank, so each row takes the start of its
// number; freeing and restarting one row at a time would hand Anna her old home again.
TEST_F(GameEnd, NeuanfangFreesEveryStartBeforeTheFirstFreshTank) {
    for (const char* how : {"win", "destroyed"}) {
        SetUp();
        state::free_start_position(1);
        state::free_start_position(2);
        state::initialise_row(2);
        state::initialise_row(1);
        ASSERT_EQ(home(1), start(2));
        ASSERT_EQ(home(2), start(1));
        if (std::string(how) == "win") {
            ui.box_answers = {1, 2};
            outcome::win();
        } else {
            ui.box_answers = {3};
            outcome::fate_of_destroyed_tank(3);
        }
        for (int p = 1; p <= 4; ++p) EXPECT_EQ(home(p), start(p)) << how << " " << p;
        EXPECT_EQ(taken_starts(), 4) << how;
    }
}

}  // namespace
