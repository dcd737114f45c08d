// journal_game.h: games played on the headless platform with their journal kept, and replayed.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/replay.h"
#include "app/startup.h"
#include "dialogs/controls.h"
#include "display/command_windows.h"
#include "journal/journal_file.h"
#include "journal/keeper.h"
#include "journal/recorder.h"
#include "platform/headless/headless_services.h"
#include "state/game.h"
#include "state/player_table.h"
#include "state/random.h"
#include "state/saved_game.h"
#include "terrain/movement.h"
#include "turns/turn_driver.h"
#include "ui/events.h"

// A player at the headless platform: in each of their turns they click the command bar's end of
// turn (in the first one after saving the game through the options), click every notice away,
// and close the window after `human_turns` turns.
class TestPlayer : public headless::HeadlessServices {
  public:
    int human_turns = 2;
    int ended = 0;
    bool save_in_first_turn = true;
    bool saved = false;
    bool mine_first = false;  // a right click on the map lays a mine before anything else
    bool mine_laid = false;
    bool moved = false;

    TestPlayer() { record_ops = false; }

    bool next_event(ui::EventRecord& e) override {
        if (HeadlessServices::next_event(e)) return true;
        e = {};
        if (state::game.picture_message_shown) {
            e.kind = ui::kPress;
            e.message = ui::kLeftButtonDown;
            e.window = ui::kMainWindow;
            return true;
        }
        if (state::game.open.options) {
            e.kind = ui::kControl;
            e.window = display::dialog_window(display::Dialog::Options);
            e.control_id = dialogs::options_controls::kSave;  // "Spiel speichern"
            return true;
        }
        return false;
    }
    ui::MouseState mouse_state(int win) override {
        const state::Game& g = state::game;
        if (mouse_script.size() <= 1 && mouse.buttons == 0 && window_exists(ui::kMainWindow) &&
            !g.open.any() && !g.picture_message_shown && !g.computer_turn &&
            !state::is_computer(g.players.current)) {
            if (ended >= human_turns) {
                ui::EventRecord close;
                close.kind = ui::kCloseAsked;
                close.window = ui::kMainWindow;
                events.push_back(close);
            } else if (mine_first && !moved) {
                // One cell to the right first: no mine holds in the leftmost column, where
                // player 1's home lies.
                moved = true;
                const terrain::PadPoint right = terrain::arrow_middle(2);
                mouse_script = {{right.x, 60 + right.y2, 1}, {right.x, 60 + right.y2, 0}};
            } else if (mine_first && !mine_laid) {
                mine_laid = true;
                mouse_script = {{300, 200, 2}, {300, 200, 0}};
            } else if (save_in_first_turn && !saved) {
                saved = true;
                click(9);
            } else {
                ended += 1;
                click(8);
            }
        }
        return HeadlessServices::mouse_state(win);
    }
    // A press and a release on the command bar's button b.
    void click(int b) {
        const int y = 21 + 40 * (b - 1) + 20;
        mouse_script = {{20, y, 1}, {20, y, 0}};
    }
};

// A game of Anna and two computer players (or of `names`), from start-up to the closed window,
// its journal kept in memory.
struct PlayedGame {
    std::string journal;
    std::string saved_at_end;  // the saved game's text when the window closed
    long turns = 0;
};

inline PlayedGame play_recorded_game(uint64_t seed, int human_turns, bool save = true,
                                     const std::string& file = "",
                                     ui::Size client = ui::Size{1920, 1080},
                                     const std::vector<std::string>& names = {"Anna", "Computer 1",
                                                                              "Computer 2"}) {
    PlayedGame played;
    TestPlayer player;
    player.main_client = client;
    player.human_turns = human_turns;
    player.save_in_first_turn = save;
    journal::Recorder recorder(player, seed, 0x1234, file);
    journal::install_keeper(&recorder);
    ui::set_services(&recorder);
    state::game = state::Game{};
    state::clear_random_script();
    state::seed_random(seed);
    try {
        app::start_game_tables();
        state::game.players.count = 0;  // the settings' default count is no player yet
        for (int k = 1; k <= static_cast<int>(names.size()); ++k) {
            state::add_row();
            state::write_text(k, state::kName, names[size_t(k - 1)]);
            state::write_number(k, state::kGroup, k);
        }
        app::play_game();
    } catch (const ui::ProgramEnd&) {
        recorder.close();
    }
    journal::install_keeper(nullptr);
    ui::set_services(nullptr);
    played.journal = recorder.text();
    played.saved_at_end = state::saved_game_text();
    played.turns = recorder.turns();
    return played;
}

// Replays a journal text on a fresh headless platform.
inline app::ReplayResult replay_text(const std::string& text, std::string* saved = nullptr) {
    journal::Journal j;
    std::string reason;
    if (!journal::read_journal(text, j, reason)) {
        app::ReplayResult r;
        r.message = reason;
        return r;
    }
    headless::HeadlessServices base;
    base.record_ops = false;
    app::ReplayResult r = app::replay_journal(j, base);
    if (saved) *saved = state::saved_game_text();
    return r;
}
