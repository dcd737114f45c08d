// The computer players that fight: aiming by the real flight, the shot through the fire
// dialog, the way to a summit, orders, repairs and their own questions.
#include "computers/computer_fighter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "artillery/flight.h"
#include "computers/computer_aim.h"
#include "computers/computer_player.h"
#include "computers/computer_route.h"
#include "dialogs/dialog_events.h"
#include "notices.h"
#include "state/random.h"
#include "state/saved_game.h"
#include "turns/round_processing.h"
#include "ui/events.h"

namespace {

using state::game;

// Remembers at which shot of the turn each notice came.
class ShotNotices : public NoticeServices {
  public:
    std::vector<int> shot_of_notice;
    bool next_event(ui::EventRecord& e) override {
        if (state::game.picture_message_shown && !HeadlessServices::events.size())
            shot_of_notice.push_back(state::game.shots_this_turn);
        return NoticeServices::next_event(e);
    }
};

// "Computer 1" of strength 3 in row 1, whose turn it is, and Anna in row 2, on level ground
// of level 1 with a ridge of level 5 between them.
class Fighter : public NoticeGame {
  protected:
    void SetUp() override {
        NoticeGame::SetUp();
        computers::create_computer_targets();
        add_player("Computer 1", 300, 600);
        add_player("Anna", 700, 600);
        state::write_number(1, state::kComputerStrength, 3);
        game.players.current = 1;
        game.computer_turn = true;
        for (int j = 20; j <= 38; ++j) set_level(500, 20 * j, 5);
        game.market.fee = 1000;
        for (int k = 1; k <= 6; ++k) {
            game.market.price[k] = 10;
            game.market.largest[k] = 500;
        }
    }
    static double ref_distance(state::Point a, int p) {
        return std::hypot(a.x - (tank_x(p) + 8), a.y - (tank_y(p) + 8));
    }
};

TEST_F(Fighter, TheComputedFlightEndsWhereTheRealShellLands) {
    // Hills and a lake on the way, in every wind.
    for (int j = 1; j <= 40; ++j) set_level(620, 20 * (j - 1), 99);
    set_level(400, 580, 30);
    const struct {
        double e, d, c, wind, from;
    } cases[] = {{45, 90, 30, 0, 0},     {30, 95, 40, 30, 90}, {70, 80, 25, 40, 200},
                 {10, 120, 50, 15, 315}, {0, 90, 20, 5, 45},   {80, 270, 50, 40, 270},
                 {45, 0, 50, 25, 180}};
    for (const auto& c : cases) {
        game.wind = {c.wind, c.from, "", 1};
        const state::Point sim = artillery::simulate_flight(300, 600, c.e, c.d, c.c, game.wind);
        game.players.current = 1;
        state::set_cur(state::kElevation, c.e);
        state::set_cur(state::kDirection, c.d);
        state::set_cur(state::kCharge, c.c);
        artillery::FireShell();
        EXPECT_EQ(sim.x, game.shot.impact_x) << c.e << " " << c.d << " " << c.c;
        EXPECT_EQ(sim.y, game.shot.impact_y) << c.e << " " << c.d << " " << c.c;
    }
}

TEST_F(Fighter, AMeisterkanonierHitsWithItsFirstShotAt400InWind30) {
    ShotNotices shots;
    ui::set_services(&shots);
    shots.open_window(ui::kMainWindow, ui::WindowStyle::Main, "", {0, 0, 630, 400});
    shots.windows[ui::kMainWindow].client = {1000, 700};
    display::compute_view();
    for (const double from : {0.0, 90.0, 135.0, 200.0, 270.0, 330.0}) {
        game.players.current = 1;
        game.shots_this_turn = game.moves_this_turn = 0;
        game.wind = {30, from, "", 1};
        state::write_number(2, state::kCondition, 100);
        place_tank(1, 300, 600);
        state::write_number(1, state::kSummitRounds, 1);  // holding: it does not drive off
        shots.shot_of_notice.clear();
        const double powder = state::read_number(1, state::kPowder);
        const double shells = state::read_number(1, state::kNormalShells);
        computers::computer_turn();
        // The first notice is Anna's damage, after the first shot.
        ASSERT_FALSE(shots.shot_of_notice.empty()) << from;
        EXPECT_EQ(shots.shot_of_notice.front(), 1) << from;
        EXPECT_LT(state::read_number(2, state::kCondition), 100) << from;
        // Both shots went through the fire dialog: two shells and their charges are gone, and
        // the gun keeps the settings of the second.
        EXPECT_EQ(state::read_number(1, state::kNormalShells), shells - 2) << from;
        EXPECT_LE(state::read_number(1, state::kPowder), powder - 2) << from;
        EXPECT_FALSE(game.open.fire);
        EXPECT_EQ(game.players.current, 2);
        state::write_number(1, state::kNormalShells, 10);
        state::write_number(1, state::kPowder, 500);
    }
    ui::set_services(&ui);
}

TEST_F(Fighter, TheGunIsLaidSoTheComputedShellHits) {
    // From 200 to 600 away, in winds from several sides, over the ridge. Against a headwind of
    // 20 or more no charge carries 600 (a search of every setting misses by 75 and 202): the
    // gun then gives its whole charge.
    const struct {
        double d, wind, from;
        bool reachable;
    } cases[] = {{200, 0, 0, true},    {200, 40, 100, true}, {200, 40, 250, true},
                 {400, 0, 0, true},    {400, 20, 100, true}, {400, 40, 100, true},
                 {400, 40, 250, true}, {400, 30, 0, true},   {600, 0, 0, true},
                 {600, 20, 0, true},   {600, 40, 250, true}, {600, 20, 100, false},
                 {600, 40, 100, false}};
    for (const auto& c : cases) {
        game.wind = {c.wind, c.from, "", 1};
        const double tx = 300 + c.d + 8, ty = 608;
        const computers::GunLaying g = computers::lay_gun(300, 600, tx, ty, game.wind, 50, 3);
        const state::Point p =
            artillery::simulate_flight(300, 600, g.elevation, g.direction, g.charge, game.wind);
        EXPECT_EQ(std::hypot(p.x - tx, p.y - ty) < 25, c.reachable)
            << c.d << " " << c.wind << " " << c.from;
        if (!c.reachable) {
            EXPECT_EQ(g.charge, 50);
        }
        EXPECT_EQ(p.x, g.impact.x);
        EXPECT_GE(g.elevation, 0);
        EXPECT_LE(g.elevation, 80);
        EXPECT_GE(g.charge, 1);
        EXPECT_LE(g.charge, 50);
    }
    // No more powder than the stock holds.
    game.wind = {0, 0, "", 1};
    EXPECT_LE(computers::lay_gun(300, 600, 908, 608, game.wind, 20, 3).charge, 20);
}

TEST_F(Fighter, TheAimIsOffByAnErrorThatShrinksWithEachShotByStrength) {
    const struct {
        int strength, shots;
        double range;
        double error;  // with the draws 0 (east) and 40 (the whole error)
    } cases[] = {{3, 0, 400, 0},   {3, 5, 100, 0},   {2, 0, 400, 80},  {2, 1, 100, 40},
                 {2, 2, 400, 20},  {2, 3, 400, 10},  {1, 0, 400, 300}, {1, 1, 600, 240},
                 {1, 2, 400, 192}, {1, 0, 200, 150}, {1, 1, 200, 120}};
    for (const auto& c : cases) {
        state::clear_random_script();
        state::script_random({0, 40, 777});
        const state::Point p = computers::aim_point(c.strength, c.shots, c.range, 500, 500);
        EXPECT_NEAR(p.x - 500, c.error, 1e-9) << c.strength << " " << c.shots;
        EXPECT_NEAR(p.y, 500, 1e-9);
        // Strength 3 draws nothing.
        EXPECT_EQ(state::Random(1000), c.strength == 3 ? 0 : 777) << c.strength;
    }
    // The smallest draw of the size gives 60 per cent of the error, at 90 degrees south.
    state::clear_random_script();
    state::script_random({90, 0});
    const state::Point p = computers::aim_point(2, 0, 400, 500, 500);
    EXPECT_NEAR(p.x, 500, 1e-9);
    EXPECT_NEAR(p.y - 500, 48, 1e-9);
    state::clear_random_script();
}

TEST_F(Fighter, AKanonierBracketsTheSameTargetShotByShot) {
    state::write_number(1, state::kComputerStrength, 2);
    game.wind = {10, 45, "", 1};
    state::script_random({0, 40, 0, 40});
    computers::FighterShot first = computers::choose_shot(1);
    ASSERT_EQ(first.target, 2);
    game.computer_aims[1] = {"Anna", 1, 700, 600};
    computers::FighterShot second = computers::choose_shot(1);
    ASSERT_EQ(second.target, 2);
    const state::Point anna{708, 608};
    EXPECT_NEAR(std::hypot(first.laying.impact.x - anna.x, first.laying.impact.y - anna.y), 80, 12);
    EXPECT_NEAR(std::hypot(second.laying.impact.x - anna.x, second.laying.impact.y - anna.y), 40,
                12);
    state::clear_random_script();
}

TEST_F(Fighter, TheScatterShellGoesWhereSeveralTanksStandClose) {
    add_player("Bert", 720, 600);  // 20 from Anna
    const computers::FighterShot s = computers::choose_shot(1);
    EXPECT_EQ(s.shell, 2);
    place_tank(3, 900, 300);
    EXPECT_EQ(computers::choose_shot(1).shell, 1);
    // Without scatter shells it takes a normal one.
    place_tank(3, 720, 600);
    state::write_number(1, state::kScatterShells, 0);
    EXPECT_EQ(computers::choose_shot(1).shell, 1);
}

TEST_F(Fighter, TheNearestThreatToItsSummitComesFirst) {
    // Its summit is 5 (540, 580). Bert stands near it, Anna farther off but nearer the gun.
    game.computer_targets[1] = 5;
    place_tank(2, 420, 600);
    add_player("Bert", 560, 620);
    EXPECT_EQ(computers::choose_shot(1).target, 3);
    // Beyond the gun's reach nobody is a target.
    place_tank(1, 0, 0);
    place_tank(2, 1180, 780);
    place_tank(3, 1160, 780);
    EXPECT_EQ(computers::choose_shot(1).target, 0);
}

TEST_F(Fighter, ATankBeyondThreatReachIsShotOnlyOnASummitStillToTake) {
    // The computer on a plateau of level 40 in the north-east corner, from which a shell flies
    // far; Anna about 850 units off on flat ground, then on summit 5, which the computer still
    // has to take.
    for (int j = 20; j <= 38; ++j) set_level(500, 20 * j, 1);
    for (int i = 49; i <= 59; ++i)
        for (int j = 0; j <= 3; ++j) set_level(20 * i, 20 * j, 40);
    game.wind = {0, 0, "", 1};
    const double sx = game.summits[5].x, sy = game.summits[5].y;
    place_tank(1, 1160, 0);
    place_tank(2, sx, sy + 20);
    EXPECT_EQ(computers::choose_shot(1).target, 0);
    place_tank(2, sx, sy);
    EXPECT_EQ(computers::choose_shot(1).target, 2);
    // Once it holds that summit, Anna there is no more worth a shell at that distance.
    state::write_text(1, state::kSummitMarks, "----X");
    EXPECT_EQ(computers::choose_shot(1).target, 0);
    // Within reach of a threat she is, wherever she stands.
    place_tank(1, sx + 600, sy);
    EXPECT_EQ(computers::choose_shot(1).target, 2);
}

TEST_F(Fighter, AMeisterkanonierHoldsFireWhenNoShellOfHisCanHit) {
    // A wall of level 40 close before Anna: the shells of every setting stop in it.
    for (int j = 20; j <= 38; ++j) set_level(660, 20 * j, 40);
    game.wind = {0, 0, "", 1};
    EXPECT_EQ(computers::choose_shot(1).target, 0);
    // A Kanonier fires and brackets whatever lands near enough.
    state::write_number(1, state::kComputerStrength, 2);
    state::script_random({0, 40});
    const computers::FighterShot shot = computers::choose_shot(1);
    state::clear_random_script();
    EXPECT_EQ(shot.target, 2);
}

TEST_F(Fighter, TenKilosOfPowderLeftAreOrdered) {
    // Beside the fee of 1000 a Kanonier and a Meisterkanonier save up for 1500 more, a Rekrut
    // for 750.
    const struct {
        int strength;
        double powder, capital;
        bool orders;
    } cases[] = {{3, 10, 5000, true},  {3, 10, 1000, false}, {3, 500, 5000, false},
                 {3, 10, 2500, false}, {2, 10, 2500, false}, {2, 10, 2510, true},
                 {1, 10, 1750, false}, {1, 10, 1760, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.strength) + " " + std::to_string(c.capital));
        state::write_number(1, state::kComputerStrength, c.strength);
        game.players.current = 1;
        game.shots_this_turn = 2;  // nothing to fire this turn
        state::write_number(1, state::kPowder, c.powder);
        state::write_number(1, state::kCapital, c.capital);
        state::write_number(1, state::kDeliveryDays, 0);
        state::write_number(1, state::kSummitRounds, 1);
        state::write_number(1, state::kFogBombs, 1);
        for (int k = 20; k <= 25; ++k) state::write_number(1, k, 0);
        ui.boxes.clear();
        computers::computer_turn();
        EXPECT_EQ(state::read_number(1, state::kOrderedPowder) > 0, c.orders) << c.powder;
        EXPECT_EQ(state::read_number(1, state::kDeliveryDays) > 0, c.orders) << c.capital;
        if (c.orders && c.capital == 5000) {
            EXPECT_EQ(state::read_number(1, state::kOrderedPowder), 290);
            EXPECT_EQ(state::read_number(1, state::kCapital), 5000 - 1000 - 2900);
        }
        // The confirmation went to the computer, not to a box on screen.
        EXPECT_TRUE(ui.boxes.empty()) << c.powder;
        EXPECT_FALSE(game.open.order);
    }
}

TEST_F(Fighter, TheWayGoesAroundTheLakeNotThroughTheHills) {
    // A lake across the straight way from (300, 600) to summit 5 (540, 580), with a gap in the
    // north over level 30 and a long way round in the south on level 1.
    for (int j = 24; j <= 39; ++j) set_level(420, 20 * j, 99);
    for (int j = 20; j <= 23; ++j) set_level(420, 20 * j, 30);
    place_tank(2, 1100, 100);
    const computers::Route r = computers::cheapest_route(1, 540, 580);
    ASSERT_FALSE(r.cells.empty());
    EXPECT_EQ(r.cells.back().x, 540);
    EXPECT_EQ(r.cells.back().y, 580);
    double x = 300, y = 600;
    for (const state::Point& c : r.cells) {
        EXPECT_EQ(std::fabs(c.x - x) + std::fabs(c.y - y), 20);  // one cell at a time
        EXPECT_NE(state::terrain_level(int(c.x) / 20 + 1, int(c.y) / 20 + 1), 99);
        EXPECT_NE(state::terrain_level(int(c.x) / 20 + 1, int(c.y) / 20 + 1), 30);
        x = c.x;
        y = c.y;
    }
    EXPECT_GT(r.cells.size(), 20u);
    // A lake with no way round: no route.
    for (int j = 1; j <= 40; ++j) set_level(420, 20 * (j - 1), 99);
    EXPECT_TRUE(computers::cheapest_route(1, 540, 580).cells.empty());
}

TEST_F(Fighter, OwnMinesAreDrivenOverOnlyWhereNoOtherWayLeads) {
    // A corridor of land two cells wide through a lake across the map, from (300, 600) east to
    // (400, 600); the
    // player's own mine lies in the lower lane, Anna's in the upper one, which he cannot know.
    place_tank(2, 1100, 100);
    for (int i = 15; i <= 20; ++i)
        for (int j = 0; j <= 39; ++j)
            if (j != 30 && j != 31) set_level(20 * i, 20 * j, 99);
    game.mines[1] = {340, 620, "Ein Gruß von Computer 1", ""};
    game.mines[2] = {340, 600, "Ein Gruß von Anna", ""};
    auto passes = [](const computers::Route& r, double x, double y) {
        for (const state::Point& c : r.cells)
            if (c.x == x && c.y == y) return true;
        return false;
    };
    computers::Route r = computers::cheapest_route(1, 420, 620);
    ASSERT_FALSE(r.cells.empty());
    EXPECT_FALSE(passes(r, 340, 620));
    EXPECT_TRUE(passes(r, 340, 600));
    // With the upper lane closed by water his own mine is the only way.
    set_level(340, 600, 99);
    r = computers::cheapest_route(1, 420, 620);
    ASSERT_FALSE(r.cells.empty());
    EXPECT_TRUE(passes(r, 340, 620));
}

TEST_F(Fighter, ItDrivesAlongTheWayTenMovesATurn) {
    state::write_text(1, state::kSummitMarks, "XXXX-");
    for (int j = 24; j <= 39; ++j) set_level(420, 20 * j, 99);
    place_tank(2, 1100, 100);
    const computers::Route r = computers::cheapest_route(1, 540, 580);
    ASSERT_GE(r.cells.size(), 10u);
    computers::computer_turn();
    EXPECT_EQ(tank_x(1), r.cells[9].x);
    EXPECT_EQ(tank_y(1), r.cells[9].y);
    EXPECT_EQ(game.computer_targets[1], 5);
}

TEST_F(Fighter, ASummitHeldByAnotherTankIsApproachedToWithinFiringRange) {
    // Only summit 5 (540, 580) is left, and Anna stands on it.
    state::write_text(1, state::kSummitMarks, "XXXX-");
    place_tank(2, 540, 580);
    place_tank(1, 300, 580);
    game.shots_this_turn = 2;
    computers::computer_turn();
    const double d = std::hypot(tank_x(1) - 540, tank_y(1) - 580);
    EXPECT_GE(d, 80);
    EXPECT_LE(d, 160);
    EXPECT_EQ(tank_x(1), 380);  // the nearest such cell: four moves east, 160 away
    EXPECT_EQ(game.computer_targets[1], 5);
    // Within that ring it stays and fires.
    game.players.current = 1;
    game.moves_this_turn = 0;
    game.shots_this_turn = 0;
    computers::computer_turn();
    EXPECT_EQ(tank_x(1), 380);
    EXPECT_LT(state::read_number(2, state::kCondition), 100);
}

TEST_F(Fighter, AMineGoesOnTheCellBeforeTheSummit) {
    // A Rekrut knows nothing of mines.
    for (const int strength : {3, 2, 1}) {
        SCOPED_TRACE(strength);
        state::write_number(1, state::kComputerStrength, strength);
        state::write_number(1, state::kMines, 5);
        state::write_number(1, state::kSummitRounds, 0);
        game.mines = {};
        game.players.current = 1;
        game.moves_this_turn = 0;
        place_tank(1, 520, 580);  // next to summit 5
        place_tank(2, 1100, 100);
        computers::computer_turn();
        EXPECT_EQ(tank_x(1), 540);
        EXPECT_EQ(tank_y(1), 580);
        EXPECT_EQ(state::read_number(1, state::kSummitRounds), 1);
        EXPECT_EQ(state::read_number(1, state::kMines), strength >= 2 ? 4 : 5);
        ASSERT_GE(game.mines.size(), 2u);
        EXPECT_EQ(game.mines[1].x, strength >= 2 ? 520 : 0);
        if (strength >= 2) {
            EXPECT_EQ(game.mines[1].y, 580);
        }
    }
}

TEST_F(Fighter, ADestroyedComputerPlaysOnWithAFreshTankWithoutABox) {
    // Anna's shell ends the computer's tank: nobody is asked how it goes on.
    game.players.current = 2;
    game.computer_turn = false;
    state::write_number(1, state::kCondition, 1);
    state::write_number(1, state::kFuel, 77);
    game.wind = {0, 0, "N", 1};
    state::set_cur(state::kElevation, 45);
    state::set_cur(state::kDirection, 270);
    state::set_cur(state::kCharge, 50 * std::sqrt(400 / 713.0));
    const computers::GunLaying g = computers::lay_gun(700, 600, 308, 608, game.wind, 50, 1);
    state::set_cur(state::kElevation, g.elevation);
    state::set_cur(state::kDirection, g.direction);
    state::set_cur(state::kCharge, g.charge);
    artillery::FireShell();
    for (const std::string& b : boxes())
        EXPECT_EQ(b.find("wie soll es weitergehen"), std::string::npos) << b;
    EXPECT_EQ(game.players.count, 2);
    EXPECT_EQ(state::read_text(1, state::kName), "Computer 1");
    EXPECT_EQ(state::read_number(1, state::kCondition), 100);
    EXPECT_EQ(state::read_number(1, state::kFuel), 1000);
    EXPECT_EQ(state::computer_strength(1), 3);

    // A mine in its own turn: every box of its own is answered by itself.
    game.players.current = 1;
    game.computer_turn = true;
    ui.boxes.clear();
    state::write_number(1, state::kCondition, 2);
    const double home_x = tank_x(1), home_y = tank_y(1);
    game.mines[1] = {home_x + 20, home_y, "Ein Gruß von Anna", ""};
    place_tank(2, 1100, 100);
    state::write_number(1, state::kSummitRounds, 0);
    {
        ui::SelfAnswering own(computers::fighter_answer);
        terrain::direction_pad_click(35, 20);  // right, onto the mine
    }
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(state::read_number(1, state::kCondition), 100);
}

TEST_F(Fighter, AHumanKilledInAComputersTurnIsStillAsked) {
    state::write_number(2, state::kCondition, 1);
    game.wind = {0, 0, "N", 1};
    state::write_number(1, state::kSummitRounds, 1);
    ui.box_answers = {1, 1, 1, 1, 1, 1};
    computers::computer_turn();
    bool asked = false;
    for (const std::string& b : boxes()) {
        asked |= b == "Anna, wie soll es weitergehen?";
        // The computer's own notice of the kill is not shown.
        EXPECT_EQ(b.find("Spitze"), std::string::npos);
    }
    EXPECT_TRUE(asked);
}

TEST_F(Fighter, AWornTankIsRepairedInTheFieldWhileNoEnemyIsNear) {
    place_tank(2, 1180, 0);
    place_tank(1, 0, 780);
    state::write_number(1, state::kCondition, 30);
    state::write_number(1, state::kCapital, 0);  // too poor for the home base
    computers::computer_turn();
    EXPECT_EQ(state::read_number(1, state::kDismantled), 1);
    EXPECT_TRUE(ui.boxes.empty());
    // The next turn starts take it apart and mend it without asking anybody.
    game.players.current = 1;
    state::script_random({39});
    turns::start_of_turn_processing();
    EXPECT_EQ(state::read_number(1, state::kDismantled), 2);
    turns::start_of_turn_processing();
    EXPECT_EQ(state::read_number(1, state::kCondition), 70);
    EXPECT_TRUE(ui.boxes.empty());
    state::clear_random_script();
}

// A computer answers a box by what the game says it asks: a box whose text is changed gets the
// same answer, and a box that asks nothing gets the first button whatever its text says.
TEST_F(Fighter, ABoxIsAnsweredByWhatItAsksNeverByItsText) {
    using ui::Question;
    place_tank(2, 1180, 0);  // nobody near
    place_tank(1, 0, 780);
    state::write_number(1, state::kRepairLimit, 90);
    const struct {
        Question question;
        double condition, capital;
        int answer;
    } cases[] = {
        {Question::RepairTakenApart, 89, 0, 1}, {Question::RepairTakenApart, 90, 0, 2},
        {Question::RepairProgress, 89, 0, 1},   {Question::RepairProgress, 90, 0, 2},
        {Question::StopRepairToAct, 30, 0, 1},  {Question::StopRepair, 30, 0, 1},
        {Question::StartRepair, 30, 0, 1},      {Question::HomeRepair, 30, 1, 1},
        {Question::HomeRepair, 30, 0, 2},       {Question::None, 30, 0, 1},
    };
    ui::SelfAnswering own(computers::fighter_answer);
    for (const auto& c : cases) {
        state::write_number(1, state::kCondition, c.condition);
        state::write_number(1, state::kCapital, c.capital);
        for (const char* text : {"Hallo altes Haus, du lebst ja immer noch.", "Etwas ganz anderes",
                                 "Also, der Zustand des Panzers liegt bei 30%."})
            EXPECT_EQ(ui::message_box(0, text, 1, "Eins|Zwei", c.question), c.answer)
                << static_cast<int>(c.question) << " " << c.condition << " " << c.capital << " "
                << text;
    }
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(Fighter, AWornTankNearItsHomeIsRepairedThereWhenTheCapitalPays) {
    place_tank(2, 1180, 0);
    const double hx = state::read_number(1, state::kHomeX),
                 hy = state::read_number(1, state::kHomeY);
    place_tank(1, hx + 60, hy);
    state::write_number(1, state::kCondition, 30);
    state::write_number(1, state::kCapital, 4000);
    computers::computer_turn();
    // Three moves home, the repair, then on towards a summit with the seven moves left.
    EXPECT_EQ(state::read_number(1, state::kCondition), 100);
    EXPECT_EQ(tank_x(1), hx + 140);
    EXPECT_EQ(tank_y(1), hy);
    EXPECT_EQ(state::read_number(1, state::kCapital), 4000 - 70 * 50);
    EXPECT_EQ(state::read_number(1, state::kDismantled), 0);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(Fighter, TheFogBombGoesOffWhenAnEnemyHasItInReach) {
    state::write_number(1, state::kSummitRounds, 1);
    game.shots_this_turn = 2;
    computers::computer_turn();
    EXPECT_EQ(state::read_number(1, state::kFogBombs), 0);
    EXPECT_EQ(game.fog[1].x, 309);
    EXPECT_EQ(game.fog[1].y, 609);
    EXPECT_EQ(game.fog[1].rounds, 5);
    // Hidden in its fog, the computer is no target for another computer.
    state::write_number(2, state::kComputerStrength, 3);
    state::write_text(2, state::kName, "Computer 2");
    EXPECT_FALSE(computers::tank_visible(1));
    EXPECT_EQ(computers::choose_shot(2).target, 0);
}

TEST_F(Fighter, FogHidesAMeisterkanonierNearAnEnemyAndOnASummitUntilItIsTaken) {
    // A cloud over a summit it holds must last until the fifth turn start there; only a
    // Meisterkanonier knows fog.
    const struct {
        int strength;
        double summit_rounds;
        bool enemy_near;
        double cloud_rounds;  // of a cloud over the tank already, 0 for none
        bool throws;
    } cases[] = {{3, 0, true, 0, true},  {3, 0, false, 0, false}, {3, 0, true, 1, false},
                 {3, 1, false, 0, true}, {3, 3, false, 3, false}, {3, 3, false, 2, true},
                 {3, 4, true, 2, false}, {2, 1, true, 0, false},  {1, 0, true, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.strength) + " " + std::to_string(c.summit_rounds) + " " +
                     std::to_string(c.cloud_rounds));
        game.players.current = 1;
        game.shots_this_turn = 2;   // nothing to fire
        game.moves_this_turn = 10;  // nowhere to drive
        state::write_number(1, state::kComputerStrength, c.strength);
        state::write_number(1, state::kSummitRounds, c.summit_rounds);
        state::write_number(1, state::kFogBombs, 1);
        state::write_number(1, state::kDeliveryDays, 3);  // no order
        place_tank(1, 300, 600);
        place_tank(2, c.enemy_near ? 700 : 1180, c.enemy_near ? 600 : 0);
        game.fog = {};
        game.fog[1] = {309, 609, c.cloud_rounds};
        computers::computer_turn();
        EXPECT_EQ(state::read_number(1, state::kFogBombs), c.throws ? 0 : 1);
    }
}

TEST_F(Fighter, TodaysComputerWithoutAStrengthOnlyDrives) {
    state::write_text(1, state::kComputerStrength, "");
    EXPECT_EQ(state::computer_strength(1), 0);
    state::write_text(1, state::kComputerStrength, "0");
    EXPECT_EQ(state::computer_strength(1), 0);
    state::write_number(1, state::kSummitRounds, 1);
    state::script_random({0, 0, 0});
    computers::computer_turn();
    EXPECT_EQ(game.shots_this_turn, 0);
    EXPECT_EQ(state::read_number(2, state::kCondition), 100);
    EXPECT_EQ(state::read_number(1, state::kNormalShells), 10);
    state::clear_random_script();
    // Strength belongs to computers only: a human with the cell set is not one.
    state::write_text(2, state::kComputerStrength, "3");
    EXPECT_EQ(state::computer_strength(2), 0);
}

TEST_F(Fighter, ASavedGameOfTodayLoadsWithItsComputersUnchanged) {
    state::write_text(1, state::kComputerStrength, "");
    add_player("Computer 2", 100, 100);
    state::write_number(3, state::kComputerStrength, 2);
    ASSERT_TRUE(state::save_game());
    game = state::Game{};
    state::fill_fixed_positions();
    ASSERT_EQ(state::load_saved_game(), state::LoadResult::Loaded);
    ASSERT_EQ(game.players.count, 3);
    EXPECT_EQ(state::read_text(1, state::kName), "Computer 1");
    EXPECT_TRUE(state::is_computer(1));
    EXPECT_EQ(state::computer_strength(1), 0);
    EXPECT_EQ(state::read_text(1, state::kComputerStrength), "");
    EXPECT_EQ(state::computer_strength(3), 2);
    std::remove("sp_stand.dat");
}

}  // namespace
