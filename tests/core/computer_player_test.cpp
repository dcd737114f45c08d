#include "computers/computer_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "app/startup.h"
#include "notices.h"
#include "outcome/game_end.h"
#include "small_game.h"
#include "state/random.h"

namespace {

using state::game;

constexpr int kSentinel = 777;
// The draw of the end of the turn that places no new depot.
constexpr int kNoDepot = 0;

// "Computer 1" in row 1, whose turn it is, and Anna in row 2.
class ComputerPlayer : public SmallGame {
  protected:
    void SetUp() override {
        SmallGame::SetUp();
        computers::create_computer_targets();
        add_player("Computer 1", 400, 400);
        add_player("Anna", 800, 600);
        game.players.current = 1;
        game.computer_turn = true;
    }
    // The next draw of 0..999 shows whether the turn left a scripted value untaken.
    static int next_draw() { return state::Random(1000); }
};

TEST_F(ComputerPlayer, ChoosingTheTargetSummit) {
    // Summits: 1 (220, 360), 2 (580, 220), 3 (660, 360), 4 (980, 200), 5 (540, 580). The
    // distance is measured from the tank's position + 8.
    const struct {
        const char* marks;
        double x, y;
        std::vector<int> draws;
        int target;
        std::vector<int> ranges;  // the distances drawn from, then the end of turn's 20
    } cases[] = {
        // on the summit: distance 0, a draw of nothing
        {"-----", 212, 352, {}, 1, {0, 20}},
        // 30 away: the highest draw still takes it
        {"-----", 242, 352, {29}, 1, {30, 20}},
        // 31 away: a draw of 30 passes it over; summit 2 is 357 away
        {"-----", 243, 352, {30, 29}, 2, {31, 357, 20}},
        // a conquered summit is skipped, however near
        {"X----", 212, 352, {29}, 2, {386, 20}},
        // 3, 5, then 3 again after 1 and 2
        {"XX-X-", 212, 352, {30, 100, 5}, 3, {440, 388, 440, 20}},
        // nothing left to head for
        {"XXXXX", 212, 352, {}, 0, {20}},
    };
    for (const auto& c : cases) {
        game.computer_targets = {};
        game.players.current = 1;
        game.computer_turn = true;
        state::write_text(1, state::kSummitMarks, c.marks);
        // While the tank holds a summit it does not move, so only the choice draws.
        state::write_text(1, state::kSummitRounds, "1");
        place_tank(1, c.x, c.y);
        state::clear_random_script();
        std::vector<int> script = c.draws;
        script.push_back(kNoDepot);
        script.push_back(kSentinel);
        state::script_random(script);
        state::clear_random_draws();
        computers::computer_turn();
        EXPECT_EQ(state::random_draws(), c.ranges) << c.marks << " " << c.x;
        EXPECT_EQ(game.computer_targets[1], c.target) << c.marks << " " << c.x;
        EXPECT_EQ(next_draw(), kSentinel) << c.marks << " " << c.x;
        EXPECT_EQ(tank_x(1), c.x);
        EXPECT_EQ(game.players.current, 2);
    }
}

TEST_F(ComputerPlayer, TheTargetIsChosenOnceAndBelongsToTheRow) {
    game.computer_targets[1] = 4;
    state::write_text(1, state::kSummitRounds, "1");
    state::script_random({kNoDepot, kSentinel});
    computers::computer_turn();
    EXPECT_EQ(game.computer_targets[1], 4);
    EXPECT_EQ(game.computer_targets[2], 0);
    EXPECT_EQ(next_draw(), kSentinel);
}

TEST_F(ComputerPlayer, TenAttemptsAndOnlyThoseThatApproachAreClicked) {
    // Heading for summit 5 at (540, 580): right and down bring it closer, up and left do not.
    game.computer_targets[1] = 5;
    // Directions 1 up, 2 right, 3 down, 4 left, as draws 0 to 3.
    state::script_random({0, 1, 2, 3, 1, 1, 2, 2, 0, 3, kNoDepot, kSentinel});
    computers::computer_turn();
    EXPECT_EQ(tank_x(1), 460);
    EXPECT_EQ(tank_y(1), 460);
    EXPECT_EQ(state::read_number(1, state::kFuel), 1000 - 6 * 2);
    EXPECT_EQ(next_draw(), kSentinel);
    // The turn ended through button 8.
    EXPECT_EQ(game.players.current, 2);
    EXPECT_EQ(state::read_number(1, state::kRoundsPlayed), 1);
    EXPECT_FALSE(game.computer_turn);
    EXPECT_TRUE(platform.boxes.empty());
}

TEST_F(ComputerPlayer, OnTheTargetSummitNoAttemptMovesTheTank) {
    game.computer_targets[1] = 5;
    place_tank(1, 540, 580);  // 11 from the reference point
    state::script_random({0, 1, 2, 3, 0, 1, 2, 3, 0, 1, kNoDepot, kSentinel});
    computers::computer_turn();
    EXPECT_EQ(tank_x(1), 540);
    EXPECT_EQ(tank_y(1), 580);
    EXPECT_EQ(next_draw(), kSentinel);
    EXPECT_EQ(game.players.current, 2);

    // Holding a summit, it draws nothing and only ends the turn.
    game.players.current = 1;
    place_tank(1, 400, 400);
    state::write_text(1, state::kSummitRounds, "3");
    state::script_random({kNoDepot, kSentinel});
    computers::computer_turn();
    EXPECT_EQ(tank_x(1), 400);
    EXPECT_EQ(next_draw(), kSentinel);
    EXPECT_EQ(game.players.current, 2);
}

TEST_F(ComputerPlayer, ATankInRepairAsksAtEveryAttemptThatWouldApproach) {
    game.computer_targets[1] = 5;
    state::write_text(1, state::kDismantled, "1");
    platform.box_answers = {2, 2, 2, 2, 2};
    state::script_random({1, 0, 2, 3, 3, 1, 0, 0, 2, 0});
    computers::computer_turn();
    ASSERT_EQ(platform.boxes.size(), 4u);
    for (const auto& box : platform.boxes)
        EXPECT_EQ(box.text, "Wir sind beim reparieren!|Sollen wir aufhören?");
    EXPECT_EQ(tank_x(1), 400);
    EXPECT_EQ(tank_y(1), 400);
    EXPECT_EQ(state::read_text(1, state::kDismantled), "1");
}

// Computer players only: the game plays on by itself, turn after turn, each computer turn
// starting from the same stack frame as the one before.
class AllComputers : public NoticeGame {
  protected:
    void SetUp() override {
        NoticeGame::SetUp();
        computers::create_computer_targets();
        // A game in which no tank was destroyed shortly before the last turn, so every computer
        // stands at its summit at the end.
        state::seed_random(1);
        for (int k = 1; k <= 4; ++k) state::add_row();
        for (int k = 1; k <= 4; ++k)
            state::write_text(k, state::kName, "Computer " + std::to_string(k));
        turns::hand_over() = saved_hand_over;
    }
};

TEST_F(AllComputers, AHundredThousandTurnsOnAFlatStack) {
    constexpr long kTurns = 100000;
    long turns = 0;
    uintptr_t lowest = UINTPTR_MAX, highest = 0;
    auto computer_turn = turns::hand_over().computer_turn;
    turns::hand_over().computer_turn = [&] {
        const auto frame = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
        lowest = std::min(lowest, frame);
        highest = std::max(highest, frame);
        // What the headless platform records would otherwise grow without end.
        ui.boxes.clear();
        ui.behind_boxes.clear();
        ui.notices.clear();
        ui.clear_ops();
        ui.journal.clear();
        state::clear_random_draws();
        if (turns == kTurns) return;  // a turn that does not end stops the game
        turns += 1;
        computer_turn();
    };
    turns::end_of_turn();
    EXPECT_EQ(turns, kTurns);
    EXPECT_EQ(highest, lowest);
    // Each computer has chosen a summit and got there or close to it.
    for (int p = 1; p <= 4; ++p) {
        const int target = game.computer_targets[p];
        ASSERT_GE(target, 1) << p;
        const double rx = state::read_number(p, state::kTankX) + 8;
        const double ry = state::read_number(p, state::kTankY) + 8;
        EXPECT_LE(computers::summit_distance(rx, ry, target), 60) << p;
    }
}

TEST_F(AllComputers, ClosingTheMainWindowEndsTheGame) {
    ui::EventRecord close;
    close.kind = 4;
    close.window = ui::kMainWindow;
    ui.events.push_back(close);
    EXPECT_THROW(turns::end_of_turn(), ui::ProgramEnd);
}

// A move that keeps the distance is no closer: the summit 10 to the right of the tank's
// reference point is as far after a move right as before it.
TEST_F(ComputerPlayer, AMoveThatKeepsTheDistanceIsNotClicked) {
    game.computer_targets[1] = 2;  // (580, 220)
    place_tank(1, 580 - 10 - 8, 220 + 100 - 8);
    state::script_random({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, kNoDepot, kSentinel});
    state::clear_random_draws();
    computers::computer_turn();
    EXPECT_EQ(tank_x(1), 562);
    EXPECT_EQ(tank_y(1), 312);
    EXPECT_EQ(next_draw(), kSentinel);
    // Ten directions, then the end of turn's depot draw.
    EXPECT_EQ(state::random_draws(), (std::vector<int>{4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 20, 1000}));
}

// After its attempts and before button 8 the turn lets one pending event through.
TEST_F(ComputerPlayer, ATurnDispatchesOnePendingEventBeforeItEnds) {
    game.computer_targets[1] = 5;
    state::write_text(1, state::kSummitRounds, "1");  // holding: no attempts
    ui::EventRecord stray;
    stray.kind = 30;
    stray.window = 99;
    for (int k = 0; k < 3; ++k) platform.events.push_back(stray);
    platform.journal.clear();
    state::script_random({kNoDepot});
    computers::computer_turn();
    const auto end =
        std::find(platform.journal.begin(), platform.journal.end(), "copy 2 0,0,1000,700");
    ASSERT_NE(end, platform.journal.end());
    EXPECT_EQ(std::count(platform.journal.begin(), end, "event 30 99"), 1);
    EXPECT_EQ(game.players.current, 2);
}

// The targets belong to the rows: when Anna in row 2 drops out, Carl moves up into row 2 and
// takes its target (none), and row 3 keeps the target Carl had.
TEST_F(ComputerPlayer, ADropOutLeavesTheTargetsWithTheirRows) {
    add_player("Computer 3", 200, 100);
    game.computer_targets[1] = 2;
    game.computer_targets[3] = 5;
    platform.box_answers = {2};
    outcome::fate_of_destroyed_tank(2);
    ASSERT_EQ(game.players.count, 2);
    EXPECT_EQ(state::read_text(2, state::kName), "Computer 3");
    EXPECT_EQ(game.computer_targets[1], 2);
    EXPECT_EQ(game.computer_targets[2], 0);
    EXPECT_EQ(game.computer_targets[3], 5);
}

}  // namespace
