/*
 * Runs the start of a round and the start of a turn with scripted random numbers and checks what
 * they do to the market, fog, repair, wage and deliveries. The tests set cells of the current
 * player's row, run one start and then compare the cells, the recorded message boxes and notices,
 * and the ranges of the random draws. Those ranges show which steps ran and in which order, so an
 * added or reordered draw breaks tests even if the cells come out right. The last test goes
 * through whole turns instead, from placing an order to its arrival.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/order_dialog.h"
#include "dialogs/status_dialog.h"
#include "notices.h"
#include "state/random.h"
#include "turns/round_processing.h"

namespace {

using state::cur;
using state::game;
using state::read_text;

// A game with two players in which Anna is row 1. SetUp can also be called inside a test to get a
// new game for each case of a table.
class Rounds : public NoticeGame {
  protected:
    void SetUp() override {
        NoticeGame::SetUp();
        add_anna_and_bert();
    }
    // One start of Anna's turn with the random draws given.
    void anna_starts(const std::vector<int>& draws) {
        // cur and set_cur work on the current player's row, so this also brings them back to Anna.
        game.players.current = 1;
        state::clear_random_script();
        state::script_random(draws);
        // Cleared after scripting and just before the start, so that random_draws lists the draws
        // of this start alone. Values the start left unused are dropped afterwards and cannot leak
        // into the next one.
        state::clear_random_draws();
        turns::start_of_turn_processing();
        state::clear_random_script();
    }
};

TEST_F(Rounds, TheMarketIsDrawnFirstAtTheStartOfARound) {
    // Twelve values for fourteen draws: the market uses all twelve, and the two wind draws come
    // from the generator, so only their ranges are checked.
    state::script_random({1, 2, 3, 4, 5, 2, 6, 7, 8, 4, 3, 9});
    game.fog[4] = {300, 300, 2};
    game.fog[9] = {500, 300, 0};
    state::clear_random_draws();
    turns::start_of_round_processing();
    // Each price is a base plus its draw: 10 + 1, 30 + 2, 50 + 3, 150 + 4, 400 + 5 and 4 + 2.
    // Index 0 is not used.
    EXPECT_EQ(game.market.price, (std::array<double, 7>{0, 11, 32, 53, 154, 405, 6}));
    EXPECT_EQ(game.market.fee, 1000);
    // Powder is 100 + 6 and fuel 40 + 9; the four between are the draw plus one, so 7 gives 8 and
    // a draw of 0 still leaves one on sale.
    EXPECT_EQ(game.market.largest, (std::array<double, 7>{0, 106, 8, 9, 5, 4, 49}));
    // The six prices, the six largest quantities, then the wind's strength and veer.
    EXPECT_EQ(state::random_draws(),
              (std::vector<int>{10, 50, 50, 200, 500, 3, 500, 40, 40, 6, 4, 1200, 8, 80}));
    // And the fog ages.
    EXPECT_EQ(game.fog[4].rounds, 1);
    EXPECT_EQ(game.fog[9].rounds, 0);
}

// A summit conquered and a repair at the same turn start: the summit comes first; the wage and
// its raise come before the delivery.
TEST_F(Rounds, TheTurnStartStepsComeInTheirOrder) {
    // Sets up a summit, a repair and a delivery that all fall due at the same start. Of the draws,
    // 3 goes to the repair, 1 grants the raise and 5 makes it 40 + 5 = 45; the last one is left
    // over.
    place_tank(1, game.summits[1].x, game.summits[1].y);
    state::set_cur(state::kSummitRounds, 5);
    state::set_cur(state::kDismantled, 2);
    state::set_cur(state::kDeliveryDays, 1);
    ui.journal.clear();
    anna_starts({3, 1, 5, 2});
    EXPECT_TRUE(in_order(ui.journal, {"caption Du hast durchgehalten Gratuliere",
                                      "box Also, der Zustand des Panzers liegt bei 100%",
                                      "caption Du bekommst 45 DM mehr Lohn",
                                      "caption Nachschub erhalten", "copy 2 0,0,1000,20"}));
    EXPECT_EQ(state::random_draws(), (std::vector<int>{40, 30, 100}));
}

// Ordered in turn T, the repair only takes the tank apart at T + 1 and mends it from T + 2 on.
TEST_F(Rounds, TheRepairTimeline) {
    // kDismantled holds the stage: 0 for no repair, 1 for ordered, 2 for taken apart and being
    // mended.
    state::set_cur(state::kCondition, 50);
    dialogs::StatusRepair();  // turn T: " Ok "
    EXPECT_EQ(read_text(1, state::kDismantled), "1");

    anna_starts({6, 2});  // T + 1: the draws stay unused by the repair
    ASSERT_FALSE(ui.boxes.empty());
    EXPECT_EQ(boxes().back(), "Also die Kiste haben wir nun auseinander!");
    EXPECT_EQ(ui.boxes.back().buttons, "Weiter so|Aufhören");
    EXPECT_EQ(read_text(1, state::kDismantled), "2");
    EXPECT_EQ(read_text(1, state::kCondition), "50");

    // A repair step adds the draw plus one, so 6 turns 50 into 57. The 2 goes to the wage, where
    // only a 1 brings a raise.
    anna_starts({6, 2});  // T + 2: 7 points
    ASSERT_FALSE(ui.boxes.empty());
    EXPECT_EQ(boxes().back(), "Also, der Zustand des Panzers liegt bei 57%.|Möglich wären 100%.");
    EXPECT_EQ(ui.boxes.back().symbol, 0);
    EXPECT_EQ(ui.boxes.back().default_button, 1);
    EXPECT_EQ(read_text(1, state::kDismantled), "2");

    // Answers are button numbers counted from 1, so 2 is "Aufhören".
    ui.box_answers = {2};  // T + 3: 3 points more, then "Aufhören" keeps what was reached
    anna_starts({2, 2});
    EXPECT_EQ(read_text(1, state::kCondition), "60");
    EXPECT_EQ(read_text(1, state::kDismantled), "0");
    anna_starts({2, 2});
    EXPECT_EQ(read_text(1, state::kCondition), "60");
    // One box came from StatusRepair and one from each of the three starts that followed; the last
    // start adds none.
    EXPECT_EQ(ui.boxes.size(), 4u);  // no question once the repair has stopped
}

TEST_F(Rounds, AFieldRepairNeverPassesTheRepairLimit) {
    const struct {
        const char* what;
        double condition, limit, stage;
        int draw, answer;
        const char* condition_after;
        const char* stage_after;
        const char* box;
    } cases[] = {
        {"taken apart", 50, 100, 1, 5, 1, "50", "2", "Also die Kiste haben wir nun auseinander!"},
        {"stopped before it began", 50, 100, 1, 5, 2, "50", "0",
         "Also die Kiste haben wir nun auseinander!"},
        {"the least gain", 50, 100, 2, 0, 1, "51", "2",
         "Also, der Zustand des Panzers liegt bei 51%.|Möglich wären 100%."},
        {"the largest gain", 50, 100, 2, 39, 1, "90", "2",
         "Also, der Zustand des Panzers liegt bei 90%.|Möglich wären 100%."},
        {"95 and 30 make 100", 95, 100, 2, 29, 1, "100", "2",
         "Also, der Zustand des Panzers liegt bei 100%.|Möglich wären 100%."},
        {"a limit of 60 stays", 50, 60, 2, 39, 1, "60", "2",
         "Also, der Zustand des Panzers liegt bei 60%.|Möglich wären 60%."},
        {"at the limit it goes on", 60, 60, 2, 3, 1, "60", "2",
         "Also, der Zustand des Panzers liegt bei 60%.|Möglich wären 60%."},
        {"stopped", 70, 100, 2, 2, 2, "73", "0",
         "Also, der Zustand des Panzers liegt bei 73%.|Möglich wären 100%."},
    };
    // The new condition is the smaller of the limit and condition + draw + 1: 95 + 30 is cut to
    // 100, and 50 + 40 to a limit of 60. At stage 1 nothing is mended, so the first scripted value
    // goes to the wage instead.
    for (const auto& c : cases) {
        ui.boxes.clear();
        ui.box_answers = {c.answer};
        state::set_cur(state::kCondition, c.condition);
        state::set_cur(state::kRepairLimit, c.limit);
        state::set_cur(state::kDismantled, c.stage);
        anna_starts({c.draw, 2});
        // Taking the tank apart draws nothing; a repair step draws from 40; then the wage's 30.
        const std::vector<int> ranges =
            c.stage == 1 ? std::vector<int>{30} : std::vector<int>{40, 30};
        EXPECT_EQ(state::random_draws(), ranges) << c.what;
        EXPECT_EQ(read_text(1, state::kCondition), c.condition_after) << c.what;
        EXPECT_EQ(read_text(1, state::kDismantled), c.stage_after) << c.what;
        EXPECT_EQ(boxes(), std::vector<std::string>{c.box}) << c.what;
    }
}

TEST_F(Rounds, TheWageAndNowAndThenARaiseForHumansOnly) {
    const struct {
        const char* name;
        std::vector<int> draws;
        const char* capital;
        const char* wage;
        std::vector<std::string> notices;
    } cases[] = {
        {"Anna", {1, 59}, "5300", "399", {"Du bekommst 99 DM mehr Lohn @ alert3.bmp"}},
        {"Anna", {1, 0}, "5300", "340", {"Du bekommst 40 DM mehr Lohn @ alert3.bmp"}},
        {"Anna", {2, 59}, "5300", "300", {}},
        {"Anna", {0, 59}, "5300", "300", {}},
        {"Computer 1", {1, 59}, "5300", "300", {}},
        {"Computerchen", {1, 59}, "5300", "300", {}},
        {"computer 1", {1, 59}, "5300", "399", {"Du bekommst 99 DM mehr Lohn @ alert3.bmp"}},
    };
    for (const auto& c : cases) {
        // Each case changes the capital and perhaps the wage, so it needs a new game.
        SetUp();
        ui.notices.clear();
        state::write_text(1, state::kName, c.name);
        // anna_starts goes straight to the turn start, so the flag is set here to agree with the
        // name just written.
        game.computer_turn = state::is_computer(1);
        anna_starts(c.draws);
        // The old wage is paid before the raise: 5000 + 300 even when the wage then becomes 399.
        // The raise is 40 plus the second draw, so 59 gives 99.
        EXPECT_EQ(read_text(1, state::kCapital), c.capital) << c.name;
        EXPECT_EQ(read_text(1, state::kWage), c.wage) << c.name;
        EXPECT_EQ(ui.notices, c.notices) << c.name;
        // A raise draws its amount from 100 only after the one in 30; a computer draws nothing.
        const std::vector<int> ranges = state::is_computer(1) ? std::vector<int>{}
                                        : c.notices.empty()   ? std::vector<int>{30}
                                                              : std::vector<int>{30, 100};
        EXPECT_EQ(state::random_draws(), ranges) << c.name;
    }
}

// A computer player is paid at every turn start but never raised, however long it plays.
TEST_F(Rounds, AComputerPlayerIsNeverRaised) {
    state::write_text(1, state::kName, "Computer 1");
    // A scripted 1 would raise a human at every one of these starts.
    for (int turn = 0; turn < 60; ++turn) anna_starts({1, 1});
    EXPECT_EQ(read_text(1, state::kWage), "300");
    // 5000 + 60 * 300.
    EXPECT_EQ(read_text(1, state::kCapital), "23000");
    EXPECT_TRUE(ui.notices.empty());
}

TEST_F(Rounds, TheDeliveryArrivesWhenItsDaysRunOut) {
    const struct {
        double days;
        const char* days_after;
        bool arrives;
    } cases[] = {{1, "0", true}, {2, "1", false}, {9, "8", false}, {0, "0", false}};
    // The day counter alone decides: at 0 nothing arrives although the order cells are filled, and
    // only the step from 1 to 0 delivers.
    for (const auto& c : cases) {
        SetUp();
        ui.notices.clear();
        ui.clear_ops();
        const std::vector<double> ordered = {250, 3, 4, 2, 1, 600};
        // The six order columns are adjacent and in the same sequence as the stock columns 10 to
        // 15, which lets one index fill them all.
        for (int k = 0; k < 6; ++k) state::set_cur(state::kOrderedPowder + k, ordered[k]);
        state::set_cur(state::kDeliveryDays, c.days);
        // The only draw is the wage's, and 2 brings no raise, so a notice can only come from the
        // delivery.
        anna_starts({2});
        EXPECT_EQ(read_text(1, state::kDeliveryDays), c.days_after) << c.days;
        const std::vector<std::string> stocks = {read_text(1, 10), read_text(1, 11),
                                                 read_text(1, 12), read_text(1, 13),
                                                 read_text(1, 14), read_text(1, 15)};
        const std::vector<std::string> arrived = {"750", "13", "14", "7", "2", "1600"};
        const std::vector<std::string> waiting = {"500", "10", "10", "5", "1", "1000"};
        EXPECT_EQ(stocks, c.arrives ? arrived : waiting) << c.days;
        // The order cells still show what came.
        EXPECT_EQ(read_text(1, state::kOrderedFuel), "600");
        const std::vector<std::string> notice = {"Nachschub erhalten @ alert1.bmp"};
        EXPECT_EQ(ui.notices, c.arrives ? notice : std::vector<std::string>{}) << c.days;
        EXPECT_EQ(ui.copies.size() == 0, !c.arrives) << c.days;
    }
}

// The goods are unloaded only once the player presses a button after the notice.
TEST_F(Rounds, TheDeliveryWaitsForAPressAfterItsNotice) {
    state::set_cur(state::kDeliveryDays, 1);
    state::set_cur(state::kOrderedMines, 4);
    ui.clear_ops();
    anna_starts({2});
    ASSERT_EQ(ui.notices.size(), 1u);
    // Time on the ui's clock has to go on after the notice was dismissed, which shows that the
    // start did not finish at once.
    EXPECT_GE(ui.now - ui.dismissed_at, 1200);
    EXPECT_EQ(read_text(1, state::kMines), "9");
    EXPECT_TRUE(copied_on_ui({0, 0, 1000, 20}));
}

// Anna orders at home in her turn; Bert's turn passes, a round begins and at the start of
// her next turn the goods are there.
TEST_F(Rounds, AnOrderOfOneDayArrivesAtTheNextTurnStart) {
    // This test relies on end_of_turn leading on into the next player's start, so the saved
    // hand-over is put in place before any turn ends.
    turns::hand_over() = saved_hand_over;
    // Nothing is scripted here, so a fixed seed keeps the draws the same on each run.
    state::seed_random(7);
    place_tank(1, state::cur(state::kHomeX), state::cur(state::kHomeY));
    game.market.price = {0, 10, 30, 50, 150, 400, 4};
    game.market.largest = {0, 100, 10, 10, 6, 4, 40};
    game.market.fee = 1000;
    dialogs::OpenOrderDialog();
    state::set_cur(state::kOrderedNormalShells, 4);
    dialogs::RefreshOrderDialog();
    dialogs::PlaceOrder();
    EXPECT_EQ(read_text(1, state::kDeliveryDays), "1");
    // Four shells at 30 and the fee of 1000 make 1120, taken from 5000 when the order is placed.
    EXPECT_EQ(read_text(1, state::kCapital), "3880");

    turns::end_of_turn();
    EXPECT_EQ(game.players.current, 2);
    // Bert's turn start must leave Anna's delivery alone.
    EXPECT_EQ(read_text(1, state::kNormalShells), "10");
    turns::end_of_turn();
    EXPECT_EQ(game.players.current, 1);
    EXPECT_EQ(read_text(1, state::kDeliveryDays), "0");
    EXPECT_EQ(read_text(1, state::kNormalShells), "14");
    ASSERT_FALSE(ui.notices.empty());
    // The delivery comes after the wage, so its notice is the last one whether or not a raise was
    // drawn.
    EXPECT_EQ(ui.notices.back(), "Nachschub erhalten @ alert1.bmp");
}

}  // namespace
