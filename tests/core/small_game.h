// small_game.h: a small game on the headless platform for the turn, movement and dialog tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/view.h"
#include "draw_record.h"
#include "journal.h"
#include "platform/headless/headless_services.h"
#include "state/game.h"
#include "state/map.h"
#include "state/player_table.h"
#include "state/random.h"
#include "terrain/movement.h"
#include "turns/turn_driver.h"

// The headless platform that also records which windows were brought to the front and marked
// as painted.
class WatchedServices : public headless::HeadlessServices {
  public:
    std::vector<int> fronts, validated;
    void bring_to_front(int win) override { fronts.push_back(win); }
    void validate_window(int win) override { validated.push_back(win); }
};

// Players on flat land of level 1, the main window open with a client of 1000 x 700 and the
// view on pages (1, 1).
class SmallGame : public ::testing::Test {
  protected:
    // Tests of the rules read the draws they made.
    DrawRecord draw_record;
    void SetUp() override {
        state::game = state::Game{};
        state::clear_random_script();
        state::clear_random_draws();
        ui::set_services(&platform);
        // A test may call SetUp again for a fresh game; the real hand-over is kept only once.
        if (!hand_over_saved) saved_hand_over = turns::hand_over();
        hand_over_saved = true;
        turns::hand_over() = {[] {}, [] {}, [] {}};
        state::fill_fixed_positions();
        for (auto& column : state::game.terrain) column.fill(1);
        platform.open_window(ui::kMainWindow, ui::WindowStyle::Main, "", {0, 0, 630, 400});
        resize(1000, 700);
        platform.create_offscreen(1000, 700);
        platform.record_ops = false;
    }
    void TearDown() override {
        turns::hand_over() = saved_hand_over;
        ui::set_services(nullptr);
    }

    void resize(int w, int h) {
        platform.windows[ui::kMainWindow].client = {w, h};
        display::compute_view();
    }
    // A player with a tank at (x, y); the home stays where the start position put it.
    int add_player(const std::string& name, double x, double y) {
        state::add_row();
        const int p = state::game.players.count;
        state::write_text(p, state::kName, name);
        place_tank(p, x, y);
        return p;
    }
    // Anna at (400, 400) and Bert at (800, 600), Anna's turn.
    void add_anna_and_bert() {
        add_player("Anna", 400, 400);
        add_player("Bert", 800, 600);
        state::game.players.current = 1;
    }
    static void place_tank(int p, double x, double y) {
        state::write_number(p, state::kTankX, x);
        state::write_number(p, state::kTankY, y);
    }
    // The terrain level of the cell whose corner is the map point (x, y).
    static void set_level(double x, double y, int level) {
        state::game.terrain[int(x) / 20 + 1][int(y) / 20 + 1] = static_cast<int16_t>(level);
    }
    static double tank_x(int p = 0) {
        return state::read_number(p ? p : state::game.players.current, state::kTankX);
    }
    static double tank_y(int p = 0) {
        return state::read_number(p ? p : state::game.players.current, state::kTankY);
    }
    bool copied(ui::Rect r) const {
        for (const ui::Rect& c : platform.copies)
            if (c.x == r.x && c.y == r.y && c.w == r.w && c.h == r.h) return true;
        return false;
    }

    WatchedServices platform;
    turns::TurnHandOver saved_hand_over;
    bool hand_over_saved = false;
};
