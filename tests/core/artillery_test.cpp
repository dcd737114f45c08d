// The wind, the flight of a shell and its impact: damage, kills and the explosion on screen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "artillery/flight.h"
#include "artillery/impact.h"
#include "artillery/wind.h"
#include "dialogs/dialog_events.h"
#include "dialogs/fire_dialog.h"
#include "display/sound.h"
#include "display/view.h"
#include "draw_record.h"
#include "notices.h"
#include "state/random.h"

namespace {

using state::game;

TEST(Wind, LabelsNameTheCompassPoints) {
    const struct {
        double direction;
        const char* label;
    } cases[] = {{0, "N"},   {1, "NO"},   {45, "NO"},  {89, "NO"},  {90, "O"},
                 {91, "SO"}, {179, "SO"}, {180, "S"},  {181, "SW"}, {269, "SW"},
                 {270, "W"}, {271, "NW"}, {315, "NW"}, {359, "NW"}};
    for (const auto& c : cases) {
        // A change that keeps the strength and veers by nothing: only the label is new.
        game = state::Game{};
        game.wind = {12, c.direction, "?", -1};
        state::script_random({3, 0});
        artillery::ChangeWind();
        EXPECT_EQ(game.wind.strength, 12 + 3 - 4 - 1);
        EXPECT_EQ(game.wind.direction, c.direction);
        EXPECT_EQ(game.wind.label, c.label) << c.direction;
    }
    state::clear_random_script();
}

TEST(Wind, StrengthStaysWithinItsLimitsWhereTheTrendTurns) {
    const struct {
        double strength, trend;
        int draw;  // Random(8)
        double new_strength, new_trend;
    } cases[] = {
        {2, -1, 0, 0, 1},     // 2 - 4 - 1 below 0: 0, and the wind freshens again
        {4, 1, 3, 4, 1},      // unchanged in between
        {20, -1, 7, 22, -1},  // +3 - 1: the trend stays
        {38, 1, 7, 40, -1},   // 38 + 3 + 1 beyond 40: 40, and it abates again
        {40, -1, 5, 40, -1},  // 40 + 1 - 1 still 40
        {1, 1, 2, 0, 1},      // exactly 0 gives +1
    };
    const DrawRecord draw_record;
    for (const auto& c : cases) {
        game = state::Game{};
        game.wind = {c.strength, 100, "SO", c.trend};
        state::script_random({c.draw, 0});
        state::clear_random_draws();
        artillery::ChangeWind();
        EXPECT_EQ(state::random_draws(), (std::vector<int>{8, 80})) << "strength, then veer";
        EXPECT_EQ(game.wind.strength, c.new_strength) << c.strength << " draw " << c.draw;
        EXPECT_EQ(game.wind.trend, c.new_trend) << c.strength << " draw " << c.draw;
    }
    state::clear_random_script();
}

TEST(Wind, VeersClockwiseOnlyAndWrapsPastNorth) {
    const struct {
        double direction;
        int draw;  // Random(80)
        double veered;
        const char* label;
    } cases[] = {{0, 79, 79, "NO"}, {300, 59, 359, "NW"}, {300, 60, 0, "N"}, {358, 79, 77, "NO"}};
    const DrawRecord draw_record;
    for (const auto& c : cases) {
        game = state::Game{};
        game.wind = {10, c.direction, "", 1};
        state::script_random({4, c.draw});
        state::clear_random_draws();
        artillery::ChangeWind();
        EXPECT_EQ(state::random_draws(), (std::vector<int>{8, 80})) << "strength, then veer";
        EXPECT_EQ(game.wind.direction, c.veered) << c.direction << " + " << c.draw;
        EXPECT_EQ(game.wind.label, c.label);
    }
    state::clear_random_script();
}

TEST(Wind, TheFirstWindIsDrawnThenChanged) {
    const DrawRecord draw_record;
    game = state::Game{};
    game.wind.trend = -1;
    state::script_random({31, 217, 6, 9});
    state::clear_random_draws();
    artillery::InitialiseWind();
    EXPECT_EQ(state::random_draws(), (std::vector<int>{50, 359, 8, 80}));
    EXPECT_EQ(game.wind.strength, 31 + 6 - 4 + 1);
    EXPECT_EQ(game.wind.direction, 226);
    EXPECT_EQ(game.wind.label, "SW");
    EXPECT_EQ(game.wind.trend, 1);
    // Strength and direction come from Random(50) and Random(359).
    state::script_random({49, 358, 4, 0});
    artillery::InitialiseWind();
    EXPECT_EQ(game.wind.strength, 40);
    EXPECT_EQ(game.wind.direction, 358);
    state::clear_random_script();
}

// Anna at (400, 400) and Bert at (800, 600) on level ground of level 1, Anna's turn, no wind.
// Both reports are in the game's folder, beside the notices' pictures.
class Artillery : public NoticeGame {
  protected:
    void SetUp() override {
        NoticeGame::SetUp();
        add_anna_and_bert();
        game.wind = {0, 0, "N", 1};
        for (const char* name : kSounds) std::ofstream(name) << "RIFF";
    }
    void TearDown() override {
        for (const char* name : kSounds) std::remove(name);
        NoticeGame::TearDown();
    }
    static constexpr const char* kSounds[] = {"abschuss.wav", "treffer.wav"};
    void resize_ui(int w, int h) {
        ui.windows[ui::kMainWindow].client = {w, h};
        display::compute_view();
    }
    static void aim(double elevation, double direction, double charge) {
        state::set_cur(state::kElevation, elevation);
        state::set_cur(state::kDirection, direction);
        state::set_cur(state::kCharge, charge);
    }
    static state::Point landing() { return game.impacts[game.last_impact]; }
    int copies_of(int w, int h) const {
        int n = 0;
        for (const ui::Rect& c : ui.copies) n += c.w == w && c.h == h;
        return n;
    }
    std::vector<ui::Rect> copies_sized(int w, int h) const {
        std::vector<ui::Rect> found;
        for (const ui::Rect& c : ui.copies)
            if (c.w == w && c.h == h) found.push_back(c);
        return found;
    }
    // Tank of row p with its firing point at distance d west of the map point (x, y), or at
    // (x + dx, y + dy).
    static void tank_at_distance(int p, double x, double y, int d) {
        place_tank(p, x - d - 8, y - 8);
    }
    static void firing_point_at(int p, double x, double y) { place_tank(p, x - 8, y - 8); }
};

TEST_F(Artillery, FiftyKilosAtFortyFiveDegreesLandAbout713Away) {
    place_tank(1, 100, 400);
    aim(45, 90, 50);
    artillery::FireShell();
    EXPECT_EQ(game.shot.steps, 121);
    EXPECT_NEAR(landing().x - 108, 713, 0.5);
    EXPECT_NEAR(landing().y, 408, 1e-9);
    // Every step drew its 60 x 60 region and the strip with the ground distance.
    EXPECT_EQ(copies_of(60, 60), 121);
    int strips = 0;
    for (const ui::Rect& c : ui.copies) strips += c.x == 4 && c.y == 3 && c.w == 1000;
    EXPECT_EQ(strips, 121);
    EXPECT_EQ(game.players.current, 1);
}

TEST_F(Artillery, ElevationZeroFallsOneTenthMoreEachStep) {
    aim(0, 90, 30);
    artillery::launch_shell();
    EXPECT_EQ(game.shot.z, 25 + 20);
    int n = 0;
    bool flying = true;
    while (flying) {
        flying = artillery::flight_step();
        ++n;
        EXPECT_NEAR(game.shot.z, 45 - 0.1 * n * (n + 1) / 2, 1e-9) << n;
        EXPECT_NEAR(game.shot.px, 408 + 5.0 * n, 1e-9) << n;
        ASSERT_LT(n, 30);
    }
    // After 19 steps the shell is one unit above the ground, at most a step more ends it.
    EXPECT_GE(n, 19);
    EXPECT_LE(n, 20);
    EXPECT_LT(game.shot.ground_distance, 1);
}

TEST_F(Artillery, AShellLeavingTheMapEndsInThatStepWithGroundDistanceZero) {
    const struct {
        double tank_x, tank_y, direction;
        int steps;
    } cases[] = {
        {1160, 400, 90, 4},  // east: 1168 + 4 x 8.33 = 1201.3
        {20, 400, 270, 4},   // west: 28 - 4 x 8.33 below 0
        {400, 0, 0, 1},      // north: 8 - 8.33 below 0
        {400, 780, 180, 2},  // south: 788 + 2 x 8.33 beyond 799
    };
    for (const auto& c : cases) {
        place_tank(1, c.tank_x, c.tank_y);
        aim(0, c.direction, 50);
        artillery::launch_shell();
        int n = 1;
        while (artillery::flight_step()) ++n;
        EXPECT_EQ(n, c.steps) << c.direction;
        EXPECT_EQ(game.shot.ground_distance, 0) << c.direction;
        // The shell was still well above the ground when it left.
        EXPECT_GT(game.shot.z - 25, 10) << c.direction;
    }
}

TEST_F(Artillery, WaterCountsAsHeight350) {
    const struct {
        int level;
        double height;
    } cases[] = {{0, 0}, {1, 25}, {14, 350}, {15, 375}, {40, 1000}, {99, 350}};
    for (const auto& c : cases) {
        set_level(600, 400, c.level);
        EXPECT_EQ(artillery::ground_height(600, 400), c.height) << c.level;
        EXPECT_EQ(artillery::ground_height(619.9, 419.9), c.height) << c.level;
    }
    // The same flight over level 14 and over a lake: the shell sees 350 under it either way.
    auto flight_over = [&](int level) {
        for (auto& column : game.terrain) column.fill(14);
        for (int x = 420; x < 1200; x += 20) set_level(x, 400, level);
        aim(10, 90, 20);
        artillery::launch_shell();
        int n = 1;
        while (artillery::flight_step()) ++n;
        return std::pair{n, game.shot.px};
    };
    EXPECT_EQ(flight_over(99), flight_over(14));
    // Fired from the lake itself, the shell starts from 25 x 99 + 20.
    set_level(400, 400, 99);
    artillery::launch_shell();
    EXPECT_EQ(game.shot.z, 2495);
}

TEST_F(Artillery, WithoutWindTheBearingNeverChanges) {
    aim(60, 37, 40);
    artillery::launch_shell();
    while (artillery::flight_step()) EXPECT_NEAR(game.shot.d, 370, 1e-9);
}

TEST_F(Artillery, TheWindCarriesTheShellWhereItBlows) {
    place_tank(1, 200, 400);
    auto landing_with = [&](double strength, double direction) {
        game.wind = {strength, direction, "", 1};
        game.players.cells[1][state::kTankX] = "200";
        game.players.cells[1][state::kTankY] = "400";
        aim(45, 90, 40);
        artillery::launch_shell();
        while (artillery::flight_step()) {
        }
        return game.shot;
    };
    const state::Shot still = landing_with(0, 0);
    // From the west the wind pushes the shell on, from the east it holds it back.
    const state::Shot tail = landing_with(40, 270), head = landing_with(40, 90);
    EXPECT_GT(tail.px - still.px, 100);
    EXPECT_LT(head.px - still.px, -100);
    EXPECT_NEAR(tail.py, 408, 1e-6);
    EXPECT_NEAR(head.py, 408, 1e-6);
    // From the north it drives the shell south; the bearing turns past east.
    const state::Shot north = landing_with(30, 0);
    EXPECT_GT(north.py, 408 + 10);
    EXPECT_GT(north.d, 900);
    EXPECT_LT(north.d, 1800);
}

TEST_F(Artillery, TheShotClosesTheDialogAndPlaysBothReports) {
    game.sound_available = true;
    dialogs::OpenCommandDialog(display::Dialog::Fire);
    const int dialog = display::dialog_window(display::Dialog::Fire);
    ASSERT_TRUE(ui.window_exists(dialog));
    game.shots_this_turn = 1;
    aim(45, 90, 20);
    ui.clear_ops();
    dialogs::FireDialogFire();
    EXPECT_EQ(game.shots_this_turn, 2);
    EXPECT_FALSE(ui.window_exists(dialog));
    EXPECT_FALSE(game.open.fire);
    EXPECT_TRUE(ui.window_enabled(ui::kMainWindow));
    ASSERT_FALSE(ui.copies.empty());
    EXPECT_EQ(ui.copies.front().w, 1000);
    EXPECT_EQ(ui.copies.front().h, 700);
    EXPECT_EQ(ui.media, (std::vector<std::string>{
                            "open abschuss.wav alias bong", "play bong from 1", "close bong",
                            "open treffer.wav alias bong", "play bong from 1"}));
    EXPECT_TRUE(game.sound_open);
}

TEST_F(Artillery, EachStepDrawsTheShellNearItsRegionsLeftEdge) {
    aim(45, 90, 30);
    artillery::FireShell();
    const std::vector<ui::Rect> frames = copies_sized(60, 60);
    ASSERT_EQ(int(frames.size()), game.shot.steps);
    // The first step is 5 x cos 45 east of the firing point (408, 408): client (457.5, 432.5).
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.front().x, int(408 + 5 * std::cos(M_PI / 4) + 46 - 22));
    EXPECT_EQ(frames.front().y, int(408 + 21 - 30));
    // The shell's last point, 8 right and below, in a 10 x 10 region; then the explosion.
    const std::vector<ui::Rect> last = copies_sized(10, 10);
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].x, int(landing().x + 46 + 8));
    EXPECT_EQ(last[0].y, int(landing().y + 21 + 8));
    EXPECT_FALSE(game.shot.in_flight);
}

TEST_F(Artillery, TheViewFollowsTheShell) {
    resize_ui(500, 400);
    place_tank(1, 100, 400);
    aim(45, 90, 50);
    game.view.vp = 2;
    display::compute_view();
    artillery::FireShell();
    // The shell came down near x 821, which needs page 3 on a view 456 wide.
    EXPECT_EQ(game.view.hp, 3);
    EXPECT_EQ(game.view.vp, 2);
}

TEST_F(Artillery, WindowEventsAreHandledDuringTheFlight) {
    aim(45, 90, 50);
    ui::EventRecord repaint;
    repaint.kind = ui::kRepaint;
    repaint.window = ui::kMainWindow;
    repaint.rect = {700, 500, 33, 44};
    for (int k = 0; k < 30; ++k) ui.events.push_back(repaint);
    artillery::FireShell();
    EXPECT_TRUE(ui.events.empty());
    EXPECT_EQ(copies_of(33, 44), 30);

    // A close request in the middle of the flight ends the program.
    ui::EventRecord close;
    close.kind = ui::kCloseAsked;
    close.window = ui::kMainWindow;
    for (int k = 0; k < 40; ++k) ui.events.push_back(repaint);
    ui.events.push_back(close);
    EXPECT_THROW(artillery::FireShell(), ui::ProgramEnd);
}

TEST_F(Artillery, TheExplosionGrowsFrameByFrameOneTickApart) {
    const struct {
        int type, frames, size;
        double last_radius;
        int left, top;
    } cases[] = {{1, 12, 30, 6.6, 500 + 46 - 7, 300 + 21 - 7},
                 {2, 24, 80, 13.8, 500 + 46 - 32, 300 + 21 - 42}};
    for (const auto& c : cases) {
        ui.clear_ops();
        const int64_t before = ui.now;
        artillery::ResolveImpact(500, 300, c.type);
        const std::vector<ui::Rect> frames = copies_sized(c.size, c.size);
        // The scatter shell's frames and the crater share the size 80.
        ASSERT_EQ(int(frames.size()), c.frames + (c.size == 80)) << c.type;
        EXPECT_EQ(frames.front().x, c.left);
        EXPECT_EQ(frames.front().y, c.top);
        EXPECT_GE(ui.now - before, 55 * c.frames);
        EXPECT_LT(ui.now - before, 55 * (c.frames + 1));
        EXPECT_NEAR(game.shot.radius, c.last_radius, 1e-9);
        EXPECT_FALSE(game.shot.exploding);
        EXPECT_EQ(game.shot.impact_x, 500);
        EXPECT_EQ(game.shot.impact_y, 300);
    }
    // The window is still served while the shell explodes: a close request ends the program.
    ui::EventRecord close;
    close.kind = ui::kCloseAsked;
    close.window = ui::kMainWindow;
    ui.events.push_back(close);
    EXPECT_THROW(artillery::ResolveImpact(500, 300, 1), ui::ProgramEnd);
}

TEST_F(Artillery, TwentyImpactMarksAreKept) {
    for (int k = 1; k <= 21; ++k) artillery::ResolveImpact(10.0 * k, 20, 1);
    EXPECT_EQ(game.last_impact, 1);
    EXPECT_EQ(game.impacts[1].x, 210);
    EXPECT_EQ(game.impacts[2].x, 20);
    EXPECT_EQ(game.impacts[20].x, 200);
    // The crater's region beside the impact point, the status strip at the end.
    EXPECT_TRUE(copied_on_ui({210 + 46 - 32, 21, 80, 80}));
    EXPECT_TRUE(copied_on_ui({0, 0, 1000, 20}));
    EXPECT_EQ(game.shot.x, 0);
    EXPECT_EQ(game.shot.y, 0);
}

TEST_F(Artillery, DepotsWithinTenAreDestroyedAlsoOffTheMap) {
    game.depots[1] = {500 - 10 - 9, 300 - 10};      // 9 away: gone
    game.depots[2] = {500 - 10, 300 - 10 + 10};     // 10 away: kept
    game.depots[3] = {500 - 10 + 6, 300 - 10 + 7};  // 9.2 away: gone
    game.depots[4] = {1230 - 10, 300 - 10};         // off the map, 0 away from its impact
    artillery::ResolveImpact(500, 300, 2);
    EXPECT_EQ(game.depots[1].x, 0);
    EXPECT_EQ(game.depots[2].x, 500 - 10);
    EXPECT_EQ(game.depots[3].x, 0);
    EXPECT_TRUE(copied_on_ui({46, 21, 1000, 700}));
    // Off the map a shell still destroys depots but tests no tank.
    place_tank(2, 1230 - 8, 300 - 8);
    artillery::ResolveImpact(1230, 300, 1);
    EXPECT_EQ(game.depots[4].x, 0);
    EXPECT_EQ(state::read_text(2, state::kCondition), "100");
    EXPECT_EQ(game.impacts[game.last_impact].x, 1230);
}

TEST_F(Artillery, DamageByDistance) {
    const struct {
        int type, d;
        double damage;
    } cases[] = {
        {1, 0, 40}, {1, 2, 40}, {1, 3, 37}, {1, 4, 36},  {1, 5, 35},  {1, 6, 28},
        {1, 7, 26}, {1, 8, 24}, {1, 9, 13}, {1, 10, 10}, {1, 11, 7},  {1, 12, 1},
        {1, 24, 1}, {2, 0, 12}, {2, 1, 11}, {2, 9, 11},  {2, 10, 10}, {2, 13, 10},
        {2, 14, 9}, {2, 16, 8}, {2, 19, 7}, {2, 21, 6},  {2, 23, 5},  {2, 25, 4},
        {2, 27, 3}, {2, 28, 2}, {2, 29, 2}, {2, 30, 1},  {2, 49, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(artillery::shell_damage(c.type, c.d), c.damage) << c.type << " at " << c.d;
}

TEST_F(Artillery, AHitTankLosesConditionAndItsOwnerIsTold) {
    const struct {
        int type, d;
        std::vector<int> draws;  // the random low damage, then the repair limit's wear
        double damage, limit;
        std::vector<int> ranges;  // of the draws made
    } cases[] = {
        {1, 10, {}, 10, 100, {}},   // no wear at exactly 10
        {1, 11, {}, 7, 100, {}},    // nor below
        {1, 12, {3}, 4, 100, {5}},  // 1 becomes Random(5) + 1
        {1, 24, {4}, 5, 100, {5}},  //
        {1, 0, {7}, 40, 93, {10}},  // Random(10) of wear
        {1, 9, {2}, 13, 98, {3}},   // Random(3)
        {1, 8, {2}, 24, 98, {6}},   // Random(24 div 4)
        {2, 0, {2}, 12, 98, {3}},   // Random(3)
        {2, 49, {1}, 2, 100, {2}},  // 1 becomes Random(2) + 1
        {2, 30, {0}, 1, 100, {2}},  //
    };
    for (const auto& c : cases) {
        state::write_text(2, state::kCondition, "90");
        state::write_text(2, state::kRepairLimit, "100");
        state::write_text(1, state::kPoints, "3");
        ui.notices.clear();
        tank_at_distance(2, 700, 300, c.d);
        state::script_random(c.draws);
        state::clear_random_draws();
        artillery::ResolveImpact(700, 300, c.type);
        state::clear_random_script();
        const std::string at = std::to_string(c.type) + " at " + std::to_string(c.d);
        EXPECT_EQ(state::random_draws(), c.ranges) << at;
        EXPECT_EQ(state::read_number(2, state::kCondition), 90 - c.damage) << at;
        EXPECT_EQ(state::read_number(2, state::kRepairLimit), c.limit) << at;
        // The shooter earns half the damage.
        EXPECT_EQ(state::read_number(1, state::kPoints), 3 + int(c.damage) / 2) << at;
        ASSERT_EQ(ui.notices.size(), 1u) << at;
        EXPECT_EQ(ui.notices[0], "Panzerschaden von " + std::to_string(int(c.damage)) +
                                     "%.   Panzerzustand " + std::to_string(90 - int(c.damage)) +
                                     " @ alert2.bmp");
    }
    // Beyond reach nothing happens: 25 for a normal shell, 50 for a scatter shell.
    for (const auto& [type, d] : {std::pair{1, 25}, {2, 50}, {1, 100}}) {
        state::write_text(2, state::kCondition, "90");
        tank_at_distance(2, 700, 300, d);
        artillery::ResolveImpact(700, 300, type);
        EXPECT_EQ(state::read_text(2, state::kCondition), "90") << type << " at " << d;
    }
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(Artillery, TheRepairLimitNeverFallsBelowTwenty) {
    const struct {
        double limit;
        int wear;
        double after;
    } cases[] = {{29, 9, 20}, {22, 5, 20}, {20, 0, 20}, {15, 0, 20}, {30, 9, 21}};
    for (const auto& c : cases) {
        state::write_text(2, state::kCondition, "100");
        state::write_number(2, state::kRepairLimit, c.limit);
        tank_at_distance(2, 700, 300, 0);
        state::script_random({c.wear});
        artillery::ResolveImpact(700, 300, 1);
        EXPECT_EQ(state::read_number(2, state::kRepairLimit), c.after) << c.limit;
    }
    state::clear_random_script();
}

TEST_F(Artillery, AScatterShellTellsEveryHitOwnerInRowOrder) {
    add_player("Carl", 600, 300);
    // Distances from (630, 330): Anna 24, Bert 18, Carl 31.
    firing_point_at(1, 630 + 24, 330);
    firing_point_at(2, 630 - 18, 330);
    firing_point_at(3, 630, 330 + 31);
    state::script_random({0});
    artillery::ResolveImpact(630, 330, 2);
    state::clear_random_script();
    ASSERT_EQ(ui.notices.size(), 3u);
    EXPECT_EQ(ui.notices[0], "Panzerschaden von 5%.   Panzerzustand 95 @ alert2.bmp");
    EXPECT_EQ(ui.notices[1], "Panzerschaden von 8%.   Panzerzustand 92 @ alert2.bmp");
    EXPECT_EQ(ui.notices[2], "Panzerschaden von 1%.   Panzerzustand 99 @ alert2.bmp");
    // Anna's self-hit earns her own points too: 5 div 2 + 8 div 2 + 1 div 2.
    EXPECT_EQ(state::read_text(1, state::kPoints), "6");
}

TEST_F(Artillery, ASelfKillDoublesTheCapitalAndCountsAsAKill) {
    auto wreck_annas_tank = [] {
        state::write_text(1, state::kCondition, "30");
        state::write_text(1, state::kCapital, "4321");
        state::write_text(1, state::kPoints, "480");
        state::write_text(1, state::kKills, "2");
    };
    // Playing on: a fresh tank for Anna; the turn stays hers.
    wreck_annas_tank();
    // "ok", the high-score entry's " Danke ", then the question.
    ui.box_answers = {1, 1, 1};
    artillery::ResolveImpact(408, 408, 1);
    ASSERT_EQ(ui.boxes.size(), 3u);
    EXPECT_EQ(ui.boxes[0].text,
              "Spitze, Ein Panzer weniger!|Sein Kapital von 4321DM gehört jetzt Dir");
    EXPECT_EQ(ui.boxes[0].buttons, "ok");
    EXPECT_EQ(ui.boxes[0].symbol, 1);
    EXPECT_EQ(ui.boxes[1].buttons, " Danke ");
    EXPECT_EQ(ui.boxes[2].text, "Anna, wie soll es weitergehen?");
    EXPECT_EQ(ui.boxes[2].buttons, "Weiterspielen|Ausscheiden|Neuanfang|Spielende");
    EXPECT_EQ(ui.boxes[2].symbol, 0);
    EXPECT_TRUE(ui.notices.empty());
    EXPECT_EQ(state::read_text(1, state::kCondition), "100");
    EXPECT_EQ(state::read_text(1, state::kCapital), "5000");
    EXPECT_EQ(game.players.current, 1);
    EXPECT_TRUE(copied_on_ui({0, 0, 1000, 700}));
    // Ending the game there leaves the row as the kill made it; the fresh tank is at home.
    wreck_annas_tank();
    ui.box_answers = {1, 1, 4};
    EXPECT_THROW(artillery::ResolveImpact(tank_x(1) + 8, tank_y(1) + 8, 1), ui::ProgramEnd);
    EXPECT_EQ(state::read_text(1, state::kCapital), "8642");
    EXPECT_EQ(state::read_text(1, state::kKills), "3");
    EXPECT_EQ(state::read_text(1, state::kPoints), "528");  // + 480 div 10
}

TEST_F(Artillery, AKillGivesAtLeastTwentyFivePoints) {
    const struct {
        const char* victim_points;
        double bonus;
    } cases[] = {{"0", 25}, {"259", 25}, {"260", 26}, {"1000", 100}, {"1239", 123}};
    for (const auto& c : cases) {
        state::write_text(1, state::kPoints, "10");
        state::write_text(2, state::kPoints, c.victim_points);
        state::write_text(2, state::kCondition, "1");
        tank_at_distance(2, 700, 300, 0);
        ui.box_answers = {1, 1, 1};
        artillery::ResolveImpact(700, 300, 1);
        EXPECT_EQ(state::read_number(1, state::kPoints), 10 + c.bonus) << c.victim_points;
    }
}

TEST_F(Artillery, TwoTanksKilledByOneScatterShellAreAskedInRowOrder) {
    add_player("Carl", 600, 300);
    add_player("Dora", 100, 100);
    firing_point_at(2, 640, 320);
    firing_point_at(3, 620, 320);
    for (int p : {2, 3}) state::write_text(p, state::kCondition, "5");
    // Bert leaves the game: Carl moves into row 2 and is tested there, exactly once.
    ui.box_answers = {1, 1, 2, 1, 1, 1};
    artillery::ResolveImpact(630, 320, 2);
    std::vector<std::string> asked;
    for (const headless::MessageBoxCall& b : ui.boxes)
        if (b.text.find("weitergehen") != std::string::npos) asked.push_back(b.text);
    EXPECT_EQ(asked, (std::vector<std::string>{"Bert, wie soll es weitergehen?",
                                               "Carl, wie soll es weitergehen?"}));
    EXPECT_EQ(game.players.count, 3);
    EXPECT_EQ(state::read_text(2, state::kName), "Carl");
    EXPECT_EQ(state::read_text(2, state::kCondition), "100");
    EXPECT_EQ(state::read_text(3, state::kName), "Dora");
    EXPECT_EQ(state::read_text(1, state::kKills), "2");
    EXPECT_EQ(state::read_number(1, state::kCapital), 5000 + 5000 + 5000);
}

TEST_F(Artillery, AfterNeuanfangTheRowsNotYetTestedStandAtTheirStarts) {
    // The shell comes down on Carl's third start position; his tank stands far away.
    add_player("Carl", 100, 700);
    const double x = game.starts[3].x + 8, y = game.starts[3].y + 8;
    tank_at_distance(2, x, y, 10);
    state::write_text(2, state::kCondition, "5");
    ui.box_answers = {1, 1, 3};
    state::script_random({2});
    artillery::ResolveImpact(x, y, 2);
    state::clear_random_script();
    EXPECT_EQ(ui.boxes.size(), 3u);
    // Carl, tested after the new start, is hit at his fresh tank's place.
    EXPECT_EQ(ui.notices,
              std::vector<std::string>{"Panzerschaden von 12%.   Panzerzustand 88 @ alert2.bmp"});
    EXPECT_EQ(state::read_text(3, state::kRepairLimit), "98");
    EXPECT_EQ(state::read_text(2, state::kCondition), "100");
    // Anna's fresh row holds only the points of this hit.
    EXPECT_EQ(state::read_text(1, state::kKills), "0");
    EXPECT_EQ(state::read_text(1, state::kPoints), "6");
}

TEST_F(Artillery, TheOnlyPlayerLeavingEndsTheProgram) {
    state::remove_row(2);
    state::write_text(1, state::kCondition, "1");
    ui.box_answers = {1, 1, 2};
    EXPECT_THROW(artillery::ResolveImpact(408, 408, 1), ui::ProgramEnd);
    EXPECT_EQ(game.players.count, 0);
}

TEST_F(Artillery, OneSoundAtATime) {
    game.sound_available = true;
    display::PlaySound("treffer.wav");
    display::PlaySound("abschuss.wav");
    // A missing file stops what was playing and plays nothing.
    display::PlaySound("fehlt.wav");
    EXPECT_EQ(ui.media, (std::vector<std::string>{"open treffer.wav alias bong", "play bong from 1",
                                                  "close bong", "open abschuss.wav alias bong",
                                                  "play bong from 1", "close bong"}));
    EXPECT_FALSE(game.sound_open);
    // Without wave audio nothing is ever sent.
    ui.media.clear();
    game.sound_available = false;
    display::PlaySound("treffer.wav");
    EXPECT_TRUE(ui.media.empty());
}

// The hourglass belongs to the whole repaints: a shot that stays in view shows it only for the
// repaint before its flight, never for the flight's frames or the explosion.
TEST_F(Artillery, TheFramesOfAShotShowNoHourglass) {
    const struct {
        double x, elevation, charge;
    } cases[] = {{100, 45, 50}, {100, 80, 20}, {400, 10, 10}};
    for (const auto& c : cases) {
        place_tank(1, c.x, 400);
        aim(c.elevation, 90, c.charge);
        dialogs::OpenCommandDialog(display::Dialog::Fire);
        const int before = ui.hourglass_count;
        dialogs::FireDialogFire();
        EXPECT_EQ(ui.hourglass_count - before, 1) << c.elevation << " " << c.charge;
        EXPECT_EQ(ui.cursor, ui::Cursor::Arrow);
        game.shots_this_turn = 0;
    }
}

// Anna shoots Bert: the message names Bert's capital, which goes to Anna.
TEST_F(Artillery, TheKillNamesTheVictimsCapital) {
    state::write_text(1, state::kCapital, "4321");
    state::write_text(2, state::kCapital, "1234");
    state::write_text(2, state::kCondition, "30");
    ui.box_answers = {1, 1, 1};
    artillery::ResolveImpact(808, 608, 1);
    ASSERT_FALSE(ui.boxes.empty());
    EXPECT_EQ(ui.boxes[0].text,
              "Spitze, Ein Panzer weniger!|Sein Kapital von 1234DM gehört jetzt Dir");
    EXPECT_EQ(state::read_text(1, state::kCapital), "5555");
}

// A tank left at exactly 0 is destroyed; at 1 it survives.
TEST_F(Artillery, ConditionExactlyZeroIsDestroyed) {
    const struct {
        const char* before;
        bool destroyed;
    } cases[] = {{"7", true}, {"8", false}, {"6", true}};
    for (const auto& c : cases) {
        SetUp();
        ui.boxes.clear();
        ui.notices.clear();
        state::write_text(2, state::kCondition, c.before);
        tank_at_distance(2, 700, 300, 11);  // 7 points of damage
        ui.box_answers = {1, 1, 1};
        artillery::ResolveImpact(700, 300, 1);
        const bool told_kill =
            !ui.boxes.empty() && ui.boxes[0].text.rfind("Spitze, Ein Panzer weniger!", 0) == 0;
        EXPECT_EQ(told_kill, c.destroyed) << c.before;
        EXPECT_EQ(ui.notices.empty(), c.destroyed) << c.before;
    }
}

// Tanks are hit only by a shell strictly inside the map: on its edge nothing is damaged.
TEST_F(Artillery, AnImpactOnTheMapEdgeHitsNoTank) {
    const struct {
        double x, y;
        bool hit;
    } cases[] = {{1200, 300, false}, {1199.5, 300, true}, {0, 300, false}, {0.5, 300, true},
                 {600, 800, false},  {600, 799.5, true},  {600, 0, false}, {600, 0.5, true}};
    for (const auto& c : cases) {
        SetUp();
        firing_point_at(2, c.x, c.y);  // Bert's tank right at the impact
        artillery::ResolveImpact(c.x, c.y, 1);
        EXPECT_EQ(state::read_number(2, state::kCondition) < 100, c.hit) << c.x << ", " << c.y;
    }
}

// A shell that reaches x = 1200 or y = 800 exactly has left the map; x = 0 or y = 0 is still
// on it. A 72 kg charge flies 12 map pixels a step at elevation 0.
TEST_F(Artillery, TheMapEndsExactlyAtItsEdge) {
    const struct {
        double tank_x, tank_y, direction;
        int steps;
        double x, y;  // the last point
    } cases[] = {
        {1180, 400, 90, 1, 1200, 408},  // 1188 + 12: off the map at once
        {400, 780, 180, 1, 408, 800},   // 788 + 12
        {4, 400, 270, 2, -12, 408},     // 12 - 12 = 0 is on the map, the next step is not
        {400, 4, 0, 2, 408, -12},
    };
    for (const auto& c : cases) {
        place_tank(1, c.tank_x, c.tank_y);
        aim(0, c.direction, 72);
        artillery::launch_shell();
        int n = 1;
        while (artillery::flight_step() && n < 10) ++n;
        EXPECT_EQ(n, c.steps) << c.direction;
        EXPECT_NEAR(game.shot.px, c.x, 1e-9) << c.direction;
        EXPECT_NEAR(game.shot.py, c.y, 1e-9) << c.direction;
    }
}

// One landing point with wind, worked out step by step from the flight's rules: 40 kg at 45
// degrees eastwards from (208, 408), the wind of strength 30 from the north-east.
TEST_F(Artillery, AShotWithWindLandsWhereTheRulesPutIt) {
    place_tank(1, 200, 400);
    game.wind = {30, 45, "NO", 1};
    aim(45, 90, 40);
    artillery::FireShell();
    EXPECT_EQ(game.shot.steps, 91);
    EXPECT_NEAR(landing().x, 515.5406091772018, 1e-6);
    EXPECT_NEAR(landing().y, 554.9195787490341, 1e-6);
}

// Landing points to the last bit, on the screen and computed in advance: a journal, a saved game
// and a network game replay alike only while every build flies a shell by the same arithmetic.
TEST_F(Artillery, ShotsLandOnTheSameBitsInEveryBuild) {
    for (int j = 1; j <= 40; ++j) set_level(620, 20 * (j - 1), 99);  // a lake across the way
    set_level(500, 400, 30);                                         // and a hill
    const struct {
        double x, y, e, d, c, wind, from;
        int steps;
        double px, py;
    } cases[] = {
        {200, 400, 45, 90, 40, 30, 45, 91, 0x1.01c532ae77ffep+9, 0x1.1575b4c1a6996p+9},
        {100, 400, 80, 95, 50, 40, 270, 143, 0x1.f65a0ba7cb5b8p+8, 0x1.9b8efd8831f8p+8},
        {300, 600, 10, 120, 50, 15, 315, 39, 0x1.2b0dcec43e0b6p+9, 0x1.86838a216afb3p+9},
        {700, 200, 33, 261, 27, 7, 128, 18, 0x1.3fdd758b3be2p+9, 0x1.b2fcd025a4df8p+7},
        {900, 700, 0, 0, 20, 5, 45, 20, 0x1.c57086a7a7872p+9, 0x1.41321230bcce4p+9},
        {400, 100, 62, 171, 49, 22, 180, 114, 0x1.f4c73bf100e23p+8, 0x1.9757e128dcf0ap+8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " " << c.e << " " << c.d << " "
                                        << c.c << " wind " << c.wind << " from " << c.from);
        game.wind = {c.wind, c.from, "", 1};
        place_tank(1, c.x, c.y);
        aim(c.e, c.d, c.c);
        artillery::launch_shell();
        while (artillery::flight_step()) {
        }
        EXPECT_EQ(game.shot.steps, c.steps);
        EXPECT_EQ(game.shot.px, c.px) << std::hexfloat << game.shot.px;
        EXPECT_EQ(game.shot.py, c.py) << std::hexfloat << game.shot.py;
        const state::Point sim = artillery::simulate_flight(c.x, c.y, c.e, c.d, c.c, game.wind);
        EXPECT_EQ(sim.x, c.px);
        EXPECT_EQ(sim.y, c.py);
    }
}

}  // namespace
