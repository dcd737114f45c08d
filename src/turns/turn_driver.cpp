#include "turns/turn_driver.h"

#include <cmath>

#include "dialogs/command_dialogs.h"
#include "display/battle_display.h"
#include "display/view.h"
#include "journal/keeper.h"
#include "state/game.h"
#include "state/map.h"
#include "state/player_table.h"
#include "state/random.h"
#include "terrain/movement.h"
#include "turns/round_processing.h"
#include "ui/events.h"
#include "ui/services.h"

namespace turns {

using state::game;

namespace {

// True while the loop of end_of_turn runs computer turns; the end of turn that a computer
// player's button 8 reaches then only changes the player and leaves the next turn to the loop.
bool computer_turns_running = false;
// Counts finished turns, so the loop sees whether a computer turn really ended.
long turns_ended = 0;

void keep_tank_in_view() {
    display::keep_in_view(state::cur(state::kTankX), state::cur(state::kTankY));
}

// One time in twenty a depot appears on low ground in the first empty slot.
void maybe_new_depot() {
    if (state::Random(20) != 1) return;
    // A map without low ground gets no depot instead of a search without end.
    if (!state::has_low_ground(59, 39)) return;
    int cx, cy;
    do {
        cx = 2 + state::Random(58);
        cy = 2 + state::Random(38);
    } while (state::terrain_level(cx, cy) >= 15);
    for (int k = 1; k <= 10; ++k)
        if (game.depots[k].x == 0) {
            game.depots[k] = {20.0 * cx, 20.0 * cy};
            return;
        }
}

// The end of a turn: counters, depot, next player, the new turn's start. A
// turn whose player has left from the last row belongs to nobody: no row counts it.
void change_player() {
    game.moves_this_turn = 0;
    game.shots_this_turn = 0;
    game.turn_holder_left = false;
    game.stand_in_turn = false;
    if (state::turn_held())
        state::set_cur(state::kRoundsPlayed, state::cur(state::kRoundsPlayed) + 1);
    maybe_new_depot();

    game.players.current += 1;
    if (game.players.current > game.players.count) {
        game.players.current = 1;
        hand_over().start_of_round();
    }
    game.computer_turn = state::is_computer(game.players.current);

    keep_tank_in_view();
    display::repaint_main_window();
    hand_over().start_of_turn();
    keep_tank_in_view();
    if (game.view.scrolled)
        display::repaint_status_strip();
    else
        display::repaint_main_window();
    turns_ended += 1;
    journal::turn_ends();
}

struct ComputerTurnsRunning {
    ComputerTurnsRunning() { computer_turns_running = true; }
    ~ComputerTurnsRunning() { computer_turns_running = false; }
};

// After the player whose turn it was has left the game: the player who moved into the row
// holds the rest of the turn, with its counters as they are; after the last row nobody does,
// so the turn ends at once and player 1 begins a new round. False when nobody has left.
bool hand_on_left_turn() {
    if (game.players.count < 1) return false;
    if (!state::turn_held()) {
        change_player();
        return true;
    }
    if (!game.turn_holder_left) return false;
    game.turn_holder_left = false;
    // The computer played for the one who left, not for the player behind.
    game.stand_in_turn = false;
    game.computer_turn = state::is_computer(game.players.current);
    return true;
}

// Computer turns that follow one another run here one after the other, so a game of computer
// players plays on without the calls nesting deeper with every turn.
void play_computer_turns() {
    ComputerTurnsRunning running;
    while (game.computer_turn && hand_over().computer_turn) {
        const long before = turns_ended;
        hand_over().computer_turn();
        // A computer player who left the game in its turn has not ended it: someone else goes
        // on. Any other turn that ended without button 8 stops the computer players.
        if (turns_ended == before && !hand_on_left_turn()) break;
    }
}

}  // namespace

TurnHandOver& hand_over() {
    static TurnHandOver steps{start_of_round_processing, start_of_turn_processing, {}};
    return steps;
}

int command_bar_button(int y) {
    const int b = static_cast<int>(std::trunc((y - 21) / 40.0)) + 1;
    return b < 1 ? 1 : b;
}

// Called by the main loop for a left press in the bar, and by the computer player.
void command_bar_click(int x, int y) {
    const int b = command_bar_button(y);
    // Button 2 acts while held, so holding it on the direction pad keeps the tank rolling.
    if (b != 2) ui::wait_no_buttons();
    switch (b) {
        case 1:
            dialogs::OpenFireDialog();
            break;
        case 2:
            terrain::direction_pad_click(x, y - 60);
            break;
        case 3:
            dialogs::OpenOrderDialog();
            break;
        case 5:
            dialogs::OpenStatusDialog();
            break;
        case 6:
            dialogs::OpenHighScoreDialog();
            break;
        case 7:
            game.overview_shown = !game.overview_shown;
            display::repaint_battlefield();
            break;
        case 8:
            end_of_turn();
            break;
        case 9:
            dialogs::OpenOptionsDialog();
            break;
        default:
            break;
    }
}

// Called by button 8, from a human's click or a computer player's.
void end_of_turn() {
    change_player();
    if (!computer_turns_running) play_computer_turns();
}

// Called by the main loop after each event and each command it hands on, and by start-up once
// the main window shows a resumed game.
void carry_on_after_leaving() {
    if (computer_turns_running) return;
    if (hand_on_left_turn()) play_computer_turns();
}

}  // namespace turns
