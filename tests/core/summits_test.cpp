/*
 * Checks what happens when a tank reaches a special place on the map: holding and conquering
 * summits, the repair offer at home and the goods of depots. Tanks are placed by writing their
 * cells or driven one step of 20 map points with the direction pad. Holding a summit is a counter
 * in the player's row, which arrival starts, each turn start raises and any move ends. Random
 * draws are scripted before an action and the script is cleared afterwards, so that leftovers do
 * not reach later draws.
 */
#include "terrain/summits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "notices.h"
#include "state/random.h"
#include "turns/round_processing.h"

namespace {

using state::cur;
using state::game;
using state::read_text;

// Notices are recorded as the caption, then " @ ", then the picture's file name, so one string
// checks both.
const char* const kHold = "Du mußt den Gipfel mindestens fünf Runden lang besetzen! @ alert4.bmp";
const char* const kConquered = "Du hast durchgehalten Gratuliere @ alert4.bmp";

// Anna at (400, 400) with her home at (0, 0); the summits lie at (220, 360), (580, 220),
// (660, 360), (980, 200) and (540, 580).
class Summits : public NoticeGame {
  protected:
    void SetUp() override {
        NoticeGame::SetUp();
        add_anna_and_bert();
    }
    void right() { terrain::direction_pad_click(35, 20); }
    void left() { terrain::direction_pad_click(10, 20); }
    // The start of Anna's turn, without a raise.
    void turn_start() {
        // Bert's turn is skipped by making Anna current again. The scripted 2 is the draw that
        // gives no raise, which keeps her cells free of chance changes.
        game.players.current = 1;
        game.moves_this_turn = 0;
        state::script_random({2});
        turns::start_of_turn_processing();
        state::clear_random_script();
    }
    std::string rounds() { return read_text(1, state::kSummitRounds); }
};

TEST_F(Summits, FiveTurnStartsOnASummitConquerIt) {
    // Fixes the bonus for the whole test at 300 - 20 = 280 points.
    state::set_cur(state::kRoundsPlayed, 20);
    place_tank(1, 200, 360);
    right();
    EXPECT_EQ(ui.notices, std::vector<std::string>{kHold});
    EXPECT_EQ(rounds(), "1");
    // Arrival already counts as 1, so four turn starts bring the counter to 5 without a conquest.
    // The fifth turn start finds the 5, marks the summit and sets the counter back to 0.
    for (const char* expected : {"2", "3", "4", "5"}) {
        turn_start();
        EXPECT_EQ(rounds(), expected);
        EXPECT_EQ(read_text(1, state::kSummitMarks), "-----");
    }
    EXPECT_EQ(ui.notices.size(), 1u);
    turn_start();
    EXPECT_EQ(ui.notices, (std::vector<std::string>{kHold, kConquered}));
    EXPECT_EQ(rounds(), "0");
    EXPECT_EQ(read_text(1, state::kSummitMarks), "X----");
    EXPECT_EQ(read_text(1, state::kPoints), "280");
    turn_start();
    EXPECT_EQ(read_text(1, state::kPoints), "280");
    EXPECT_EQ(ui.notices.size(), 2u);

    // Back on the summit conquered: no notice and no counter.
    left();
    right();
    EXPECT_EQ(rounds(), "0");
    EXPECT_EQ(ui.notices.size(), 2u);
}

TEST_F(Summits, EveryMoveEndsTheHolding) {
    place_tank(1, 200, 360);
    right();
    turn_start();
    turn_start();
    EXPECT_EQ(rounds(), "3");
    right();  // off to (240, 360)
    EXPECT_EQ(rounds(), "0");
    // More turn starts than a conquest needs, to show that the counter does not start by itself
    // away from a summit.
    for (int k = 0; k < 6; ++k) turn_start();
    EXPECT_EQ(rounds(), "0");
    EXPECT_EQ(read_text(1, state::kSummitMarks), "-----");

    // On and off again in one turn leaves nothing.
    left();
    EXPECT_EQ(rounds(), "1");
    left();
    EXPECT_EQ(rounds(), "0");
    turn_start();
    EXPECT_EQ(rounds(), "0");
}

// 300 points less one for every turn ended, never below 100.
TEST_F(Summits, TheConquestBonusShrinksWithTheTurnsPlayed) {
    // The bonus is added to the points already held: after 20 turns, 450 + 280 = 730. The floor is
    // met exactly at 200 turns, where 300 - 200 = 100; at 250 turns it replaces the 50 that the
    // subtraction would give.
    const struct {
        double turns, points;
        const char* after;
    } cases[] = {{0, 0, "300"},   {20, 0, "280"},  {199, 0, "101"},
                 {200, 0, "100"}, {250, 0, "100"}, {20, 450, "730"}};
    for (const auto& c : cases) {
        SetUp();
        ui.notices.clear();
        place_tank(1, 980, 200);
        state::set_cur(state::kRoundsPlayed, c.turns);
        state::set_cur(state::kPoints, c.points);
        // With the counter already at 5, a single turn start is enough to conquer. The tank was
        // placed through its cells, so no move has reset the counter.
        state::set_cur(state::kSummitRounds, 5);
        turn_start();
        EXPECT_EQ(read_text(1, state::kPoints), c.after) << c.turns;
        EXPECT_EQ(read_text(1, state::kSummitMarks), "---X-") << c.turns;
        EXPECT_EQ(ui.notices, std::vector<std::string>{kConquered}) << c.turns;
    }
}

TEST_F(Summits, TheConquestMarksTheSummitUnderTheTank) {
    // The mark's position is the summit's number. Short texts are filled with dashes only as far
    // as needed: an empty text at summit 5 becomes "----X", while "X" at summit 2 becomes "XX" and
    // is not extended to five places.
    const struct {
        const char* before;
        double x, y;
        const char* after;
    } cases[] = {
        {"-----", 220, 360, "X----"}, {"X-X-X", 980, 200, "X-XXX"}, {"XX-XX", 660, 360, "XXXXX"},
        {"", 540, 580, "----X"},      {"X", 580, 220, "XX"},
    };
    for (const auto& c : cases) {
        SetUp();
        place_tank(1, c.x, c.y);
        state::write_text(1, state::kSummitMarks, c.before);
        state::set_cur(state::kSummitRounds, 5);
        ui.boxes.clear();
        const bool wins = std::string(c.after) == "XXXXX";
        // The fifth summit wins the game; "Spielende" leaves the marks as they were made.
        if (wins) {
            ui.box_answers = {1, 3};  // the high-score entry, then "Spielende"
            EXPECT_THROW(terrain::summit_conquest(), ui::ProgramEnd);
        } else {
            terrain::summit_conquest();
        }
        EXPECT_EQ(read_text(1, state::kSummitMarks), c.after) << c.before;
        // The closing question must be the last box exactly when the fifth mark was made, so this
        // also fails if an incomplete row ends the game.
        EXPECT_EQ(!boxes().empty() && boxes().back() == "Wie soll es weitergehen?", wins)
            << c.before;
    }
}

// Anna drives home from (20, 0) with the tank in the condition given.
TEST_F(Summits, HomeRepairsADamagedTankForMoney) {
    // The price is 50 DM for each point missing from 100: condition 89 costs 11 * 50 = 550,
    // leaving 4450 of the 5000 DM. The offer comes at 89 but no longer at 90. A paid repair
    // restores the repair limit as well, from 60 to 100 in the third case, while a refusal changes
    // neither money nor condition.
    const struct {
        double condition, limit;
        int answer;
        const char* box;
        const char* buttons;
        const char* capital;
        const char* condition_after;
        const char* limit_after;
    } cases[] = {
        {89, 100, 1,
         "Hallo altes Haus, du lebst ja immer noch.|Für schlappe 550 DM richten wir Deine Kiste "
         "wieder hin",
         "na klar|nein danke", "4450", "100", "100"},
        {89, 100, 2,
         "Hallo altes Haus, du lebst ja immer noch.|Für schlappe 550 DM richten wir Deine Kiste "
         "wieder hin",
         "na klar|nein danke", "5000", "89", "100"},
        {40, 60, 1,
         "Hallo altes Haus, du lebst ja immer noch.|Für schlappe 3000 DM richten wir Deine Kiste "
         "wieder hin",
         "na klar|nein danke", "2000", "100", "100"},
        {90, 100, 1, "Willkommen Daheim.", "Hallo", "5000", "90", "100"},
        {100, 100, 1, "Willkommen Daheim.", "Hallo", "5000", "100", "100"},
    };
    for (const auto& c : cases) {
        SetUp();
        ui.boxes.clear();
        ui.box_answers = {c.answer};
        place_tank(1, 20, 0);
        state::set_cur(state::kCondition, c.condition);
        state::set_cur(state::kRepairLimit, c.limit);
        left();
        ASSERT_EQ(tank_x(1), 0);
        ASSERT_EQ(ui.boxes.size(), 1u) << c.condition;
        EXPECT_EQ(ui.boxes[0].text, c.box);
        EXPECT_EQ(ui.boxes[0].buttons, c.buttons);
        EXPECT_EQ(ui.boxes[0].symbol, 0);
        EXPECT_EQ(ui.boxes[0].default_button, 1);
        EXPECT_EQ(read_text(1, state::kCapital), c.capital) << c.condition;
        EXPECT_EQ(read_text(1, state::kCondition), c.condition_after) << c.condition;
        EXPECT_EQ(read_text(1, state::kRepairLimit), c.limit_after) << c.condition;
    }
}

TEST(HomeRepairPrice, GrowsAsTheConditionFalls) {
    EXPECT_EQ(terrain::home_repair_price(89), 550);
    EXPECT_EQ(terrain::home_repair_price(1), 4950);
    // Runs on below zero, down to a condition of -10, where the price must still be positive and
    // rising.
    for (double c = 89; c > -10; --c) {
        EXPECT_GT(terrain::home_repair_price(c), 0) << c;
        EXPECT_GT(terrain::home_repair_price(c - 1), terrain::home_repair_price(c)) << c;
    }
}

// The tank drives onto the depot in slot 3; the first draw picks the goods, the second the
// amount.
TEST_F(Summits, ADepotHandsOverItsGoods) {
    // The amount follows from the second draw d: 100 * (d + 1) for fuel and powder, 5 * (d + 1)
    // for both kinds of shells, d + 2 for mines. Fuel also pays for the step onto the depot: 1000
    // - 2 + 100 = 1098 in the first case.
    const struct {
        int goods, amount_draw;
        state::Column stock;
        const char* after;
        const char* notice;
    } cases[] = {
        {0, 0, state::kFuel, "1098", "Das Depot mit 100 Litern Sprit wird umgeladen"},
        {0, 14, state::kFuel, "2498", "Das Depot mit 1500 Litern Sprit wird umgeladen"},
        {1, 0, state::kPowder, "600", "Das Depot mit 100 Kg Pulver wird umgeladen"},
        {1, 9, state::kPowder, "1500", "Das Depot mit 1000 Kg Pulver wird umgeladen"},
        {2, 0, state::kNormalShells, "15", "Das Depot mit 5 Geschossen wird umgeladen"},
        {2, 9, state::kNormalShells, "60", "Das Depot mit 50 Geschossen wird umgeladen"},
        {3, 3, state::kScatterShells, "30", "Das Depot mit 20 Streugeschossen wird umgeladen"},
        {4, 0, state::kMines, "7", "Das Depot mit 2 Minen wird umgeladen"},
        {4, 18, state::kMines, "25", "Das Depot mit 20 Minen wird umgeladen"},
    };
    for (const auto& c : cases) {
        SetUp();
        ui.notices.clear();
        game.depots[1] = {100, 100};
        game.depots[3] = {420, 400};
        // Directly below the depot being entered, so a match on x alone would wrongly take this
        // one too.
        game.depots[5] = {420, 420};
        state::script_random({c.goods, c.amount_draw});
        ui.clear_ops();
        right();  // level 1 costs 2 litres
        state::clear_random_script();
        EXPECT_EQ(read_text(1, c.stock), c.after) << c.notice;
        EXPECT_EQ(ui.notices, std::vector<std::string>{std::string(c.notice) + " @ alert6.bmp"});
        EXPECT_EQ(game.depots[3].x, 0);
        EXPECT_EQ(game.depots[1].x, 100);
        EXPECT_EQ(game.depots[5].x, 420);
        EXPECT_TRUE(copied_on_ui({46, 21, 1000, 700}));
    }
}

// The kind of goods is drawn from five, then the amount from the range of that kind.
TEST_F(Summits, ADepotDrawsItsGoodsThenTheirAmount) {
    // A draw from a range n gives 0 to n - 1. Mines, for instance, are drawn from 19, so 0 to 18
    // becomes 2 to 20 pieces.
    const std::vector<int> amount_ranges = {15, 10, 10, 10, 19};
    for (int goods = 0; goods < 5; ++goods) {
        SetUp();
        game.depots[3] = {420, 400};
        state::script_random({goods, 0});
        // Emptied after SetUp, so that only the draws made by the step onto the depot are
        // compared.
        state::clear_random_draws();
        ui.journal.clear();
        right();
        state::clear_random_script();
        EXPECT_EQ(state::random_draws(), (std::vector<int>{5, amount_ranges[goods]})) << goods;
        // The depot vanishes from the map before its goods are told.
        EXPECT_TRUE(in_order(ui.journal, {"copy 2 46,21,1000,700", "caption Das Depot mit "}));
    }
}

// The slot number has two digits in the tenth slot: that depot goes, the first stays.
TEST_F(Summits, TheDepotInTheTenthSlotIsTakenFromItsOwnSlot) {
    game.depots[1] = {100, 100};
    game.depots[10] = {420, 400};
    // Goods 1 with amount draw 0 means 100 kg of powder, which raises the starting 500 to the 600
    // checked below.
    state::script_random({1, 0});
    right();
    state::clear_random_script();
    EXPECT_EQ(game.depots[10].x, 0);
    EXPECT_EQ(game.depots[1].x, 100);
    EXPECT_EQ(read_text(1, state::kPowder), "600");
}

}  // namespace
