// A player who leaves the game in the middle of something: the rest of a shot, a move, a
// computer turn and the turn itself belong to the player who began them.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "app/startup.h"
#include "artillery/impact.h"
#include "computers/computer_player.h"
#include "dialogs/dialog_events.h"
#include "dialogs/options_dialog.h"
#include "display/battle_display.h"
#include "notices.h"
#include "state/saved_game.h"
#include "terrain/mines.h"

namespace {

using state::game;
using Row = std::array<std::string, state::kColumns + 1>;

// What each player brings into a test: capital, points and kills that differ from player to
// player, so a credit that lands on the wrong row shows.
struct Start {
    double capital, points, kills;
};
const std::map<std::string, Start> kStarts = {
    {"Anna", {1000, 10, 0}},
    {"Bert", {2000, 300, 1}},
    {"Carl", {3000, 400, 2}},
    {"Dora", {4000, 500, 3}},
};

// The small game with the notices at hand; the round and turn starts are recorded, each turn
// start with the name of the player whose turn begins.
class Departures : public NoticeGame {
  protected:
    void SetUp() override {
        NoticeGame::SetUp();
        computers::create_computer_targets();
        // What a case before has left on the platform.
        ui.boxes.clear();
        ui.notices.clear();
        ui.fate_answers.clear();
        ui.box_answers.clear();
        ui.events.clear();
        ui.mouse_script.clear();
        calls.clear();
        turns::hand_over().start_of_round = [this] { calls.push_back("round"); };
        turns::hand_over().start_of_turn = [this] { calls.push_back("turn " + current_name()); };
    }
    // The round and turn starts as the game runs them, recorded as well.
    void real_round_and_turn_starts() {
        turns::hand_over().start_of_round = [this] {
            calls.push_back("round");
            saved_hand_over.start_of_round();
        };
        turns::hand_over().start_of_turn = [this] {
            calls.push_back("turn " + current_name());
            saved_hand_over.start_of_turn();
        };
    }
    static std::string current_name() {
        return state::turn_held() ? state::read_text(game.players.current, state::kName) : "-";
    }
    int add(const std::string& name, double x, double y) {
        const int p = add_player(name, x, y);
        if (const auto it = kStarts.find(name); it != kStarts.end()) {
            state::write_number(p, state::kCapital, it->second.capital);
            state::write_number(p, state::kPoints, it->second.points);
            state::write_number(p, state::kKills, it->second.kills);
        }
        return p;
    }
    static int row_of(const std::string& name) {
        for (int p = 1; p <= game.players.count; ++p)
            if (state::read_text(p, state::kName) == name) return p;
        return 0;
    }
    static Row row(int p) { return game.players.cells[p]; }
    std::vector<std::string> boxes_with(const std::string& part) const {
        std::vector<std::string> found;
        for (const std::string& b : boxes())
            if (b.find(part) != std::string::npos) found.push_back(b);
        return found;
    }

    std::vector<std::string> calls;
};

// A scatter shell at (600, 400) reaches the tanks at these cells: their firing points lie 11,
// 14 and 16 away, for damage of 10, 9 and 8 (none of which draws a number).
constexpr double kImpactX = 600, kImpactY = 400;
struct Cell {
    double x, y;
};
constexpr Cell kDamage10{600, 400}, kDamage9{580, 400}, kDamage8{580, 380}, kFar{100, 100};

TEST_F(Departures, AShellsLaterHitsAreCreditedToTheShooterWhereverItsRowIsNow) {
    struct Tank {
        const char* name;
        Cell at;
        double condition;
        int answer;  // to the question after its destruction
    };
    struct Credit {
        const char* name;
        double capital, kills, points;
    };
    const struct {
        const char* what;
        int shooter;  // the row of the current player, who fired
        int current;  // afterwards: the shooter's row, or the follower's when the shooter left
        std::vector<Tank> tanks;
        std::vector<Credit> after;
        std::vector<std::string> ranks;  // the high-score list's names from rank 1
        size_t praised;                  // "Spitze" boxes: kills credited to somebody
    } cases[] = {
        {"the last row fires; an earlier row leaves, then the shooter's row is the third",
         4,
         3,
         {{"Anna", kFar, 100, 0},
          {"Bert", kDamage10, 10, 2},
          {"Carl", kDamage9, 5, 1},
          {"Dora", kDamage8, 100, 0}},
         // Bert's and Carl's capital, two kills, 30 and 40 for them and 4 for the self-hit.
         {{"Dora", 9000, 5, 574}, {"Anna", 1000, 0, 10}, {"Carl", 5000, 0, 0}},
         {"Dora", "Dora", ""},
         2},
        {"a middle row fires; an earlier row leaves, and the turn stays the shooter's",
         3,
         2,
         {{"Anna", kFar, 100, 0},
          {"Bert", kDamage10, 10, 2},
          {"Carl", kDamage8, 100, 0},
          {"Dora", kDamage9, 5, 1}},
         {{"Carl", 9000, 4, 484}, {"Anna", 1000, 0, 10}, {"Dora", 5000, 0, 0}},
         {"Carl", "Carl", ""},
         2},
        {"the shooter destroys its own tank and leaves; the later hits are nobody's",
         2,
         2,
         {{"Anna", kFar, 100, 0},
          {"Bert", kDamage10, 10, 2},
          {"Carl", kDamage9, 100, 0},
          {"Dora", kDamage8, 5, 1}},
         {{"Carl", 3000, 2, 400}, {"Anna", 1000, 0, 10}, {"Dora", 5000, 0, 0}},
         {"Bert", ""},
         1},
    };
    for (const auto& c : cases) {
        SetUp();
        for (const Tank& t : c.tanks) {
            const int p = add(t.name, t.at.x, t.at.y);
            state::write_number(p, state::kCondition, t.condition);
            if (t.answer) ui.fate_answers[t.name] = t.answer;
        }
        game.players.current = c.shooter;
        artillery::ResolveImpact(kImpactX, kImpactY, 2);
        EXPECT_EQ(game.players.count, 3) << c.what;
        // The turn stays with the shooter, wherever its row is now; after a shooter who left
        // it is the follower's.
        EXPECT_EQ(game.players.current, c.current) << c.what;
        for (const Credit& e : c.after) {
            const int p = row_of(e.name);
            ASSERT_NE(p, 0) << c.what << ": " << e.name;
            EXPECT_EQ(state::read_number(p, state::kCapital), e.capital)
                << c.what << ": " << e.name;
            EXPECT_EQ(state::read_number(p, state::kKills), e.kills) << c.what << ": " << e.name;
            EXPECT_EQ(state::read_number(p, state::kPoints), e.points) << c.what << ": " << e.name;
        }
        for (size_t r = 0; r < c.ranks.size(); ++r)
            EXPECT_EQ(game.high_scores[r + 1].name, c.ranks[r]) << c.what << ": rank " << r + 1;
        EXPECT_EQ(boxes_with("Spitze, Ein Panzer weniger!").size(), c.praised) << c.what;
    }
}

// The mover in the middle row (Bert) or the last one (Carl) drives onto a cell whose mine
// destroys the tank, and leaves. After it in the same move would come more mines (one more in
// that cell, one under every other tank), the summit, the home base or the depot of the cell.
TEST_F(Departures, NothingOfAMoveActsOnAnyoneOnceTheMoverHasLeft) {
    enum Kind { Summit, Home, Depot };
    const struct {
        const char* mover;
        Kind kind;
    } cases[] = {
        {"Carl", Summit}, {"Carl", Home}, {"Carl", Depot},
        {"Bert", Summit}, {"Bert", Home}, {"Bert", Depot},
    };
    const char* const kinds[] = {"summit", "home", "depot"};
    for (const auto& c : cases) {
        SetUp();
        const std::string what = std::string(c.mover) + " onto a " + kinds[c.kind];
        add("Anna", 100, 100);
        add("Bert", 200, 100);
        add("Carl", 300, 100);
        // Homes off the left column, where no mine holds.
        const Cell homes[] = {{}, {580, 780}, {1180, 380}, {580, 0}};
        for (int p = 1; p <= 3; ++p) {
            state::write_number(p, state::kHomeX, homes[p].x);
            state::write_number(p, state::kHomeY, homes[p].y);
            // A summit held, a tank to repair at home, a turn ended: what the rest of the move
            // would change.
            state::write_text(p, state::kSummitRounds, "3");
            state::write_text(p, state::kCondition, "50");
            state::write_text(p, state::kRoundsPlayed, "4");
        }
        const int m = row_of(c.mover);
        game.players.current = m;
        const Cell target = c.kind == Summit ? Cell{game.summits[1].x, game.summits[1].y}
                            : c.kind == Home ? homes[m]
                                             : Cell{500, 300};
        if (c.kind == Depot) game.depots[2] = {target.x, target.y};
        // From the right and to the left, or at the right edge from the left.
        const bool from_left = target.x == 1180;
        place_tank(m, target.x + (from_left ? -20 : 20), target.y);
        state::write_text(m, state::kCondition, "5");
        state::write_text(m, state::kPoints, "0");
        state::write_text(m, state::kSummitRounds, "0");
        game.mines[3] = {target.x, target.y, "Ein Gruß von Dora", ""};
        game.mines[5] = {target.x, target.y, "Ein Gruß von Dora", ""};
        int slot = 7;
        std::map<std::string, Row> others;
        for (int p = 1; p <= 3; ++p) {
            if (p == m) continue;
            game.mines[slot++] = {tank_x(p), tank_y(p), "Ein Gruß von Dora", ""};
            others[state::read_text(p, state::kName)] = row(p);
        }
        ui.fate_answers[c.mover] = 2;
        state::script_random({8});  // damage 10
        game.moves_this_turn = 2;
        terrain::direction_pad_click(from_left ? 35 : 10, 20);
        state::clear_random_script();

        EXPECT_EQ(game.players.count, 2) << what;
        for (const auto& [name, before] : others) {
            const int p = row_of(name);
            EXPECT_NE(p, 0) << what << ": " << name;
            if (p) {
                EXPECT_EQ(row(p), before) << what << ": " << name << "'s row changed";
            }
        }
        EXPECT_EQ(boxes(),
                  (std::vector<std::string>{"Dich hat es endgültig erwischt",
                                            std::string(c.mover) + ", wie soll es weitergehen?"}))
            << what;
        EXPECT_EQ(ui.notices.size(), 1u) << what;
        if (!ui.notices.empty()) {
            EXPECT_EQ(ui.notices[0].find(" Du bist auf eine Mine gefahren."), 0u) << what;
        }
        for (int k : {5, 7, 8}) EXPECT_TRUE(terrain::mine_in_slot(k)) << what << ": slot " << k;
        if (c.kind == Depot) {
            EXPECT_EQ(game.depots[2].x, target.x) << what;
        }
        EXPECT_EQ(game.moves_this_turn, 3) << what;
        EXPECT_EQ(game.players.current, m) << what;
    }
}

// After the move above: the player who moved into the row holds the rest of the turn; after
// the last row nobody does, the turn ends and player 1 begins a new round. The departed row is
// neither read nor written any more: its rounds played are not raised.
TEST_F(Departures, TheRestOfTheTurnGoesToThePlayerBehindOrEndsAtOnce) {
    const struct {
        const char* mover;
        int current;                     // afterwards
        int moves;                       // moves this turn afterwards
        std::vector<std::string> calls;  // round and turn starts afterwards
    } cases[] = {
        {"Bert", 2, 1, {}},
        {"Carl", 1, 0, {"round", "turn Anna"}},
    };
    for (const auto& c : cases) {
        SetUp();
        add("Anna", 100, 100);
        add("Bert", 200, 100);
        add("Carl", 300, 100);
        const int m = row_of(c.mover);
        game.players.current = m;
        for (int p = 1; p <= 3; ++p) state::write_text(p, state::kRoundsPlayed, "4");
        state::write_text(m, state::kCondition, "5");
        game.mines[1] = {tank_x(m) + 20, tank_y(m), "Ein Gruß von Anna", ""};
        ui.fate_answers[c.mover] = 2;
        state::script_random({8, 0});  // damage 10; no depot at the end of the turn
        // The right arrow of the pad, pressed and released, through the main loop.
        ui.mouse_script = {{35, 80, 1}, {35, 80, 0}};
        app::main_loop_pass();
        state::clear_random_script();
        EXPECT_EQ(game.players.count, 2) << c.mover;
        EXPECT_EQ(game.players.current, c.current) << c.mover;
        EXPECT_EQ(game.moves_this_turn, c.moves) << c.mover;
        EXPECT_EQ(calls, c.calls) << c.mover;
        EXPECT_FALSE(game.turn_holder_left) << c.mover;
        for (int p = 1; p <= 3; ++p) EXPECT_EQ(state::read_text(p, state::kRoundsPlayed), "4");
    }
}

// "Computer 2" in the middle row or "Computer 3" in the last one heads right for summit 5 and
// drives onto a mine in its first attempt; its player leaves the game.
TEST_F(Departures, AComputerPlayerWhoLeavesInItsTurnEndsNobodyElsesTurn) {
    const struct {
        int row;
        int before;  // whose turn ends and hands over to the computer player
        int current;
        std::vector<std::string> calls;
        std::vector<const char*> rounds;  // rounds played of rows 1 to 3 afterwards
    } cases[] = {
        // Carl moves into row 2 and plays the rest of the turn himself.
        {2, 1, 2, {"turn Computer 2"}, {"1", "", ""}},
        // Nobody holds the rest: player 1 begins a new round with a turn start.
        {3, 2, 1, {"turn Computer 3", "round", "turn Anna"}, {"", "1", ""}},
    };
    for (const auto& c : cases) {
        SetUp();
        turns::hand_over().computer_turn = computers::computer_turn;
        const std::string computer = "Computer " + std::to_string(c.row);
        add("Anna", 100, 100);
        add(c.row == 2 ? computer : "Bert", c.row == 2 ? 400 : 200, c.row == 2 ? 400 : 100);
        add(c.row == 3 ? computer : "Carl", c.row == 3 ? 400 : 300, c.row == 3 ? 400 : 100);
        game.computer_targets[c.row] = 5;
        state::write_text(c.row, state::kCondition, "5");
        game.mines[1] = {420, 400, "Ein Gruß von Anna", ""};
        ui.fate_answers[computer] = 2;
        game.players.current = c.before;
        // No depot, the attempt to the right, damage 10, and no depot at the next end.
        state::script_random({0, 1, 8, 0});
        turns::end_of_turn();
        state::clear_random_script();
        EXPECT_EQ(game.players.count, 2) << computer;
        EXPECT_EQ(game.players.current, c.current) << computer;
        EXPECT_FALSE(game.computer_turn) << computer;
        EXPECT_EQ(calls, c.calls) << computer;
        for (int p = 1; p <= 3; ++p)
            EXPECT_EQ(state::read_text(p, state::kRoundsPlayed), c.rounds[p - 1])
                << computer << ": row " << p;
        if (c.row == 2) {
            EXPECT_EQ(state::read_text(2, state::kName), "Carl");
            EXPECT_EQ(game.moves_this_turn, 1);  // the turn's counters as they are
        }
    }
}

TEST_F(Departures, DeletingTheLastRowInItsTurnBeginsANewRoundWithPlayerOne) {
    real_round_and_turn_starts();
    add("Anna", 100, 100);
    add("Bert", 200, 100);
    add("Carl", 300, 100);
    add("Dora", 400, 100);
    game.players.current = 4;
    game.moves_this_turn = 4;
    game.shots_this_turn = 1;
    game.fog[1] = {300, 300, 3};
    game.wind = {10, 100, "?", 1};
    game.market = {};
    const Row dora = row(4);
    const double capital = state::read_number(1, state::kCapital);
    dialogs::OpenOptionsDialog();
    ui.events.push_back(options_press(301));
    app::main_loop_pass();

    EXPECT_EQ(game.players.count, 3);
    EXPECT_EQ(game.players.current, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"round", "turn Anna"}));
    // The round start: a market, a wind change, the fog a round older.
    EXPECT_GE(game.market.price[1], 10);
    EXPECT_NE(game.wind.label, "?");
    EXPECT_EQ(game.fog[1].rounds, 2);
    // The turn start: the wage.
    EXPECT_EQ(state::read_number(1, state::kCapital), capital + 300);
    EXPECT_EQ(game.moves_this_turn, 0);
    EXPECT_EQ(game.shots_this_turn, 0);
    for (int p = 1; p <= 3; ++p) EXPECT_EQ(state::read_text(p, state::kRoundsPlayed), "");
    EXPECT_EQ(row(4), dora) << "the departed row was written";
}

// The departed tank and the name of a player who held the turn are gone from the screen as soon
// as the player has left: Bert, in row 2 of 3, by "Spieler löschen" or on a mine.
TEST_F(Departures, TheWindowIsRepaintedWhenAPlayerLeaves) {
    for (const bool by_mine : {false, true}) {
        SetUp();
        for (int n = 1; n <= 20; ++n) {
            ui.picture_files["panzer" + std::to_string(n) + ".bmp"] = {20, 20};
            game.pictures.tanks[n] = ui.load_picture("panzer" + std::to_string(n) + ".bmp");
        }
        add("Anna", 100, 100);
        add("Bert", 200, 100);
        add("Carl", 300, 100);
        game.players.current = 2;
        const double bx = display::client_x(220), by = display::client_y(100);
        ui.record_ops = true;
        ui.clear_ops();
        if (by_mine) {
            state::write_text(2, state::kCondition, "5");
            game.mines[1] = {220, 100, "Ein Gruß von Anna", ""};
            ui.fate_answers["Bert"] = 2;
            state::script_random({8});
            terrain::direction_pad_click(35, 20);
            state::clear_random_script();
        } else {
            dialogs::OpenOptionsDialog();
            ui.events.push_back(options_press(301));
            app::main_loop_pass();
        }
        const char* what = by_mine ? "on a mine" : "by \"Spieler löschen\"";
        ASSERT_EQ(game.players.count, 2) << what;
        // The last picture of the whole window: Carl's strip, and no tank where Bert's was.
        const ui::Size w = ui.windows[ui::kMainWindow].client;
        size_t last = ui.ops.size(), before = 0;
        for (size_t k = 0; k < ui.ops.size(); ++k) {
            const headless::DrawOp& op = ui.ops[k];
            if (op.what == "copy" && op.x == 0 && op.y == 0 && op.x2 == w.w && op.y2 == w.h)
                before = last == ui.ops.size() ? 0 : last, last = k;
        }
        ASSERT_LT(last, ui.ops.size()) << what << ": no repaint of the whole window";
        std::string strip;
        int tanks = 0;
        for (size_t k = before; k < last; ++k) {
            const headless::DrawOp& op = ui.ops[k];
            if (op.what == "text" && op.text.find(" Punkte, Kapital: ") != std::string::npos)
                strip = op.text;
            if (op.what != "picture") continue;
            tanks += 1;
            EXPECT_FALSE(op.x >= bx && op.x <= bx + 2 && op.y >= by && op.y <= by + 3)
                << what << ": Bert's tank is still drawn";
        }
        EXPECT_EQ(tanks, 2) << what;
        EXPECT_EQ(strip.find("Carl, "), 0u) << what << ": " << strip;
    }
}

// Saved after the last row had left in its turn: current player 4 of 3.
TEST_F(Departures, ASavedGameWithNobodysTurnResumesAtPlayerOneWithARoundStart) {
    real_round_and_turn_starts();
    add("Anna", 100, 100);
    add("Bert", 200, 100);
    add("Carl", 300, 100);
    game.players.current = 4;
    game.fog[1] = {300, 300, 3};
    ASSERT_TRUE(state::save_game());
    SetUp();
    real_round_and_turn_starts();
    ASSERT_EQ(state::load_saved_game(), state::LoadResult::Loaded);
    EXPECT_EQ(game.players.current, 4);
    const double capital = state::read_number(1, state::kCapital);
    app::open_main_window();
    app::main_loop_pass();
    EXPECT_EQ(game.players.count, 3);
    EXPECT_EQ(game.players.current, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"round", "turn Anna"}));
    EXPECT_EQ(game.fog[1].rounds, 2);
    EXPECT_EQ(state::read_number(1, state::kCapital), capital + 300);
    EXPECT_EQ(state::read_text(1, state::kRoundsPlayed), "");
    std::remove("sp_stand.dat");
}

}  // namespace
