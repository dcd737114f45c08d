#include "terrain/mines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/startup.h"
#include "notices.h"
#include "scratch_folder.h"
#include "state/random.h"
#include "state/saved_game.h"

namespace {

using state::game;

// Anna at (400, 400) and Bert at (800, 600), Anna's turn; notices and sounds are on hand and a
// notice is clicked away at once.
class Mines : public NoticeGame {
  protected:
    void SetUp() override {
        NoticeGame::SetUp();
        add_anna_and_bert();
        ScratchFolder::write_file("treffer.wav", "RIFF");
        game.sound_available = true;
    }
    void TearDown() override {
        std::remove("treffer.wav");
        std::remove("high.dat");
        NoticeGame::TearDown();
    }
    static int mines_left() { return int(state::cur(state::kMines)); }
    static int used_slots() {
        int n = 0;
        for (int k = 1; k <= 1000; ++k) n += terrain::mine_in_slot(k);
        return n;
    }
    static void put_mine(int k, double x, double y, const std::string& layer = "Bert") {
        game.mines[k] = {x, y, "Ein Gruß von " + layer, ""};
    }
    // The tank is placed on the cell and the step effect runs.
    static void drive_onto(double x, double y) {
        place_tank(game.players.current, x, y);
        terrain::mine_check();
    }
    static double condition() { return state::cur(state::kCondition); }
    static double repair_limit() { return state::cur(state::kRepairLimit); }
};

TEST_F(Mines, LayingTakesOneFromTheStockAndLeavesTheLayersGreeting) {
    terrain::lay_mine();
    EXPECT_EQ(mines_left(), 4);
    EXPECT_EQ(game.mines[1].x, 400);
    EXPECT_EQ(game.mines[1].y, 400);
    EXPECT_EQ(game.mines[1].greeting, "Ein Gruß von Anna");
    EXPECT_EQ(game.mines[1].text2, "");
    EXPECT_EQ(used_slots(), 1);
    // Laying needs no fuel and is no move.
    EXPECT_EQ(state::cur(state::kFuel), 1000);
    EXPECT_EQ(game.moves_this_turn, 0);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(Mines, ARightClickOnTheOwnMineDoesNothing) {
    // The right button held over the map for five passes of the main loop lays one mine.
    ui.mouse_script = {{500, 300, 2}};
    for (int pass = 0; pass < 5; ++pass) app::main_loop_pass();
    EXPECT_EQ(mines_left(), 4);
    EXPECT_EQ(used_slots(), 1);
    // Released and pressed again on the same cell: still one mine, no message.
    ui.mouse_script = {{500, 300, 0}};
    app::main_loop_pass();
    ui.mouse_script = {{500, 300, 2}};
    app::main_loop_pass();
    EXPECT_EQ(mines_left(), 4);
    EXPECT_EQ(used_slots(), 1);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(Mines, RefusalsComeInTheirOrder) {
    const struct {
        const char* stock;
        double x, y;
        bool mined;           // a mine lies in the cell already
        const char* message;  // nullptr: refused without a message
    } cases[] = {
        {"0", 220, 360, false, "Du hast keine Minen mehr!"},
        {"-1", 400, 400, false, "Du hast keine Minen mehr!"},
        {"0", 400, 400, true, "Du hast keine Minen mehr!"},
        {"3", 220, 360, false, "Auf einem Gipfel kann keine Mine gelegt werden!"},
        {"3", 580, 220, false, "Auf einem Gipfel kann keine Mine gelegt werden!"},
        {"3", 660, 360, false, "Auf einem Gipfel kann keine Mine gelegt werden!"},
        {"3", 980, 200, false, "Auf einem Gipfel kann keine Mine gelegt werden!"},
        {"3", 540, 580, false, "Auf einem Gipfel kann keine Mine gelegt werden!"},
        {"3", 400, 400, true, nullptr},
    };
    for (const auto& c : cases) {
        game.mines = {};
        if (c.mined) put_mine(7, c.x, c.y);
        ui.boxes.clear();
        state::write_text(1, state::kMines, c.stock);
        place_tank(1, c.x, c.y);
        terrain::lay_mine();
        EXPECT_EQ(state::read_text(1, state::kMines), c.stock) << c.x << "," << c.y;
        EXPECT_EQ(used_slots(), c.mined ? 1 : 0) << c.x << "," << c.y;
        if (!c.message) {
            EXPECT_TRUE(ui.boxes.empty());
            continue;
        }
        ASSERT_EQ(ui.boxes.size(), 1u) << c.x << "," << c.y;
        EXPECT_EQ(ui.boxes[0].symbol, 0);
        EXPECT_EQ(ui.boxes[0].text, c.message);
        EXPECT_EQ(ui.boxes[0].buttons, " Ok ");
    }
}

// A mine in the leftmost column (x = 0), player 1's start at (0, 0) included, could never
// hold: its slot counts as empty. None is laid there and none is used, silently, by the fire
// dialog's "Mine" or a right click; one that a saved game holds there never goes off.
TEST_F(Mines, NoMineLiesInTheLeftmostColumn) {
    const struct { double x, y; } cells[] = {{0, 0}, {0, 380}, {0, 780}, {0, 20}};
    for (const auto& c : cells) {
        game.mines = {};
        ui.boxes.clear();
        ui.notices.clear();
        state::write_text(1, state::kMines, "5");
        state::write_text(1, state::kCondition, "100");
        place_tank(1, c.x, c.y);
        terrain::lay_mine();
        EXPECT_EQ(mines_left(), 5) << c.y;
        EXPECT_EQ(used_slots(), 0) << c.y;
        EXPECT_EQ(game.mines[1].greeting, "") << c.y;
        // The right button held over the map for two passes of the main loop.
        ui.mouse_script = {{500, 300, 2}, {500, 300, 2}, {500, 300, 0}};
        for (int pass = 0; pass < 3; ++pass) app::main_loop_pass();
        EXPECT_EQ(mines_left(), 5) << c.y;
        EXPECT_EQ(game.mines[1].greeting, "") << c.y;
        EXPECT_TRUE(ui.boxes.empty()) << c.y;

        // An exploded mine keeps (0, 0) and its greeting in a saved game, and a mine laid there
        // by the rules keeps its cell: neither goes off.
        game.mines[1] = {0, 0, "Ein Gruß von Bert", ""};
        game.mines[2] = {c.x, c.y, "Ein Gruß von Bert", ""};
        drive_onto(c.x, c.y);
        EXPECT_EQ(condition(), 100) << c.y;
        EXPECT_TRUE(ui.notices.empty()) << c.y;
        EXPECT_EQ(used_slots(), 0) << c.y;
    }
}

// A saved game holds an exploded mine as (0, 0) with its greeting; loaded, it sets nothing off
// on player 1's home at (0, 0).
TEST_F(Mines, AnExplodedMineOfASavedGameStaysEmpty) {
    game.mines[1] = {0, 0, "Ein Gruß von Bert", ""};
    ASSERT_TRUE(state::save_game());
    game.mines = {};
    ASSERT_EQ(state::load_saved_game(), state::LoadResult::Loaded);
    std::remove("sp_stand.dat");
    EXPECT_EQ(game.mines[1].greeting, "Ein Gruß von Bert");
    place_tank(1, 20, 0);
    ASSERT_EQ(state::read_number(1, state::kHomeX), 0);
    terrain::direction_pad_click(10, 20);
    ASSERT_EQ(tank_x(), 0);
    EXPECT_EQ(condition(), 100);
    EXPECT_TRUE(ui.notices.empty());
    EXPECT_EQ(boxes(), std::vector<std::string>{"Willkommen Daheim."});
}

TEST_F(Mines, SlotsWithoutAMineAreTakenFirst) {
    // Slot 1 an exploded mine at (0, 0) with its greeting, slot 2 left of the map, slot 3 a
    // mine: the first two are empty. A tank at (0, 0) sets nothing off and lays nothing; one
    // elsewhere lays its mine into slot 1, the next into slot 2.
    game.mines[1] = {0, 0, "Ein Gruß von Bert", ""};
    game.mines[2] = {-20, 0, "Ein Gruß von Bert", ""};
    put_mine(3, 40, 40);
    EXPECT_FALSE(terrain::mine_in_slot(1));
    EXPECT_FALSE(terrain::mine_in_slot(2));
    EXPECT_TRUE(terrain::mine_in_slot(3));
    place_tank(1, 0, 0);
    drive_onto(0, 0);
    EXPECT_EQ(condition(), 100);
    terrain::lay_mine();
    EXPECT_EQ(game.mines[1].greeting, "Ein Gruß von Bert");
    EXPECT_EQ(mines_left(), 5);
    place_tank(1, 60, 60);
    terrain::lay_mine();
    EXPECT_EQ(game.mines[1].x, 60);
    EXPECT_EQ(game.mines[1].greeting, "Ein Gruß von Anna");
    place_tank(1, 80, 80);
    terrain::lay_mine();
    EXPECT_EQ(game.mines[2].x, 80);
    EXPECT_EQ(mines_left(), 3);
}

TEST_F(Mines, DamageAndTheRepairLimit) {
    const struct {
        int d_draw, e_draw;  // the draws for the damage (2 + draw) and for the limit
        double limit_before;
        double condition_after, limit_after;
        int next_draw;  // what the next draw of 0..99 returns: the limit's draw was not taken
    } cases[] = {
        {8, 7, 100, 90, 100, 7},   // damage 10: the limit stays
        {9, 3, 100, 89, 97, 42},   // damage 11: the limit may drop by 0..10
        {9, 10, 100, 89, 90, 42},  // by 10 at most
        {9, 0, 100, 89, 100, 42},  // or by nothing
        {29, 29, 60, 69, 31, 42},  // damage 31 lowers it by up to 30
        {29, 30, 40, 69, 20, 42},  // but never below 20
        {0, 7, 100, 98, 100, 7},   // damage 2, the least
    };
    for (const auto& c : cases) {
        put_mine(4, 420, 400);
        state::set_cur(state::kCondition, 100);
        state::set_cur(state::kRepairLimit, c.limit_before);
        ui.media.clear();
        state::clear_random_script();
        state::script_random({c.d_draw, c.e_draw, 42});
        drive_onto(420, 400);
        const int damage = c.d_draw + 2;
        EXPECT_EQ(condition(), c.condition_after) << damage;
        EXPECT_EQ(repair_limit(), c.limit_after) << damage;
        EXPECT_EQ(state::Random(100), c.next_draw) << damage;
        EXPECT_EQ(game.picture_message_file, "alert2.bmp");
        EXPECT_EQ(game.picture_message_text, " Du bist auf eine Mine gefahren.      " +
                                                 std::to_string(damage) + "% Schaden - Zustand " +
                                                 std::to_string(int(c.condition_after)) + "%");
        EXPECT_NE(std::find(ui.media.begin(), ui.media.end(), "open treffer.wav alias bong"),
                  ui.media.end());
        // The slot is empty again; its greeting stays, as the saved game keeps it.
        EXPECT_EQ(game.mines[4].x, 0);
        EXPECT_EQ(game.mines[4].y, 0);
        EXPECT_EQ(game.mines[4].greeting, "Ein Gruß von Bert");
        EXPECT_FALSE(terrain::mine_in_slot(4));
        EXPECT_TRUE(ui.boxes.empty());
    }
}

TEST_F(Mines, ConditionFiveHitForFiveIsDestroyedForFourSurvives) {
    const struct {
        int damage;
        bool destroyed;
        const char* condition_text;
    } cases[] = {{5, true, "0"}, {4, false, "1"}, {6, true, "-1"}};
    for (const auto& c : cases) {
        game.high_scores = {};
        ui.boxes.clear();
        state::set_cur(state::kCondition, 5);
        state::set_cur(state::kPoints, 40);
        put_mine(9, 400, 400);
        state::script_random({c.damage - 2});
        drive_onto(400, 400);
        EXPECT_EQ(game.picture_message_text, " Du bist auf eine Mine gefahren.      " +
                                                 std::to_string(c.damage) + "% Schaden - Zustand " +
                                                 c.condition_text + "%");
        if (!c.destroyed) {
            EXPECT_EQ(state::cur(state::kCondition), 1);
            EXPECT_TRUE(ui.boxes.empty());
            EXPECT_EQ(game.high_scores[1].points, 0);
            continue;
        }
        // The news, then the player's own entry in the list, then the choice how to go on.
        ASSERT_GE(ui.boxes.size(), 2u) << c.damage;
        EXPECT_EQ(ui.boxes[0].symbol, 1);
        EXPECT_EQ(ui.boxes[0].text, "Dich hat es endgültig erwischt");
        EXPECT_EQ(ui.boxes[0].buttons, "Mist");
        EXPECT_NE(ui.boxes[1].text.find("Du hast mit 40 Punkten den 1. Platz"), std::string::npos);
        EXPECT_EQ(game.high_scores[1].name, "Anna");
        EXPECT_EQ(game.high_scores[1].points, 40);
    }
}

TEST_F(Mines, AFullTableReplacesTheMineInSlotOne) {
    for (int k = 1; k <= 999; ++k)
        put_mine(k, 20.0 * (1 + (k - 1) % 50), 20.0 * (1 + (k - 1) / 50));
    place_tank(1, 600, 700);
    terrain::lay_mine();
    EXPECT_EQ(mines_left(), 4);
    EXPECT_EQ(game.mines[1].x, 600);
    EXPECT_EQ(game.mines[1].y, 700);
    EXPECT_FALSE(terrain::mine_in_slot(1000));
    EXPECT_EQ(used_slots(), 999);
    // The mine that slot 1 held no longer goes off; the new one does.
    drive_onto(20, 20);
    EXPECT_EQ(condition(), 100);
    state::script_random({1});
    drive_onto(600, 700);
    EXPECT_EQ(condition(), 97);
    EXPECT_EQ(used_slots(), 998);
}

TEST_F(Mines, EveryMineInTheCellGoesOff) {
    // Two mines in one cell, as a saved game may hold them: the check goes on after the first.
    put_mine(3, 400, 400);
    put_mine(7, 400, 400);
    put_mine(8, 420, 400);
    state::script_random({1, 2});
    drive_onto(400, 400);
    EXPECT_EQ(condition(), 93);
    EXPECT_EQ(used_slots(), 1);
    EXPECT_TRUE(terrain::mine_in_slot(8));
}

TEST_F(Mines, BertSetsOffAnnasMine) {
    terrain::lay_mine();
    place_tank(1, 400, 300);
    game.players.current = 2;
    place_tank(2, 420, 400);
    state::script_random({6});
    terrain::direction_pad_click(10, 20);
    EXPECT_EQ(tank_x(2), 400);
    EXPECT_EQ(state::read_number(2, state::kCondition), 92);
    EXPECT_EQ(state::read_number(1, state::kCondition), 100);
    EXPECT_EQ(used_slots(), 0);
}

// The damage is drawn from 2..31; only damage above 10 draws the wear, from 0..damage - 1.
TEST_F(Mines, TheDamageAndTheWearAreDrawnFromTheirRanges) {
    const struct {
        int d_draw;
        std::vector<int> ranges;
    } cases[] = {{0, {30}}, {8, {30}}, {9, {30, 11}}, {29, {30, 31}}};
    for (const auto& c : cases) {
        put_mine(4, 420, 400);
        state::set_cur(state::kCondition, 100);
        state::clear_random_script();
        state::script_random({c.d_draw, 0});
        state::clear_random_draws();
        drive_onto(420, 400);
        EXPECT_EQ(state::random_draws(), c.ranges) << "damage " << c.d_draw + 2;
    }
    state::clear_random_script();
}

// The blast is heard before its notice; a destroyed tank's news, the entry in the list and
// the question follow in that order.
TEST_F(Mines, AMineIsHeardThenShownThenTheTankIsLost) {
    state::set_cur(state::kCondition, 5);
    state::set_cur(state::kPoints, 40);
    put_mine(9, 420, 400);
    state::script_random({8});
    ui.journal.clear();
    ui.box_answers = {1, 1, 1};
    drive_onto(420, 400);
    EXPECT_TRUE(
        in_order(ui.journal,
                 {"media open treffer.wav alias bong", "caption  Du bist auf eine Mine gefahren.",
                  "box Dich hat es endgültig erwischt", "box     Deine Spitzenleistung",
                  "box Anna, wie soll es weitergehen?"}));
    state::clear_random_script();
}

}  // namespace
