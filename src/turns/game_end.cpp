/*
 * Asks what happens next after a victory or the loss of a tank, and carries out the answer. Both
 * paths share play_on, which frees one player's start position and then sets up that row again,
 * while a new beginning goes to fresh_tanks_for_all. Scores are settled only on the winning path,
 * before the question is put.
 */
#include "turns/game_end.h"

#include <algorithm>

#include "artillery/battle_display.h"
#include "dialogs/high_score_dialog.h"
#include "shell/events.h"
#include "shell/picture_message.h"
#include "shell/program_end.h"
#include "state/game.h"
#include "state/high_scores.h"
#include "state/player_table.h"

namespace turns {

using state::game;

namespace {

void play_on(int p) {
    state::free_start_position(p);
    state::initialise_row(p);
}

}  // namespace

void win() {
    using namespace state;
    // A winner with 120 ended turns gains 280 points; with 350 the deduction stops at 300 and 100
    // remain. The sum is written first because offer_result gets the total read back from the row.
    const int w = game.players.current;
    // 400 points, one less for every turn the winner has ended, at least 100.
    write_number(w, kPoints,
                 read_number(w, kPoints) + 400 - std::min(300.0, read_number(w, kRoundsPlayed)));
    shell::picture_message(read_text(w, kName) + ", Du hast gewonnen!!!", "alert5.bmp");
    dialogs::offer_result(read_text(w, kName), read_number(w, kPoints));
    const int answer =
        shell::message_box(0, "Wie soll es weitergehen?", 1, "Weiterspielen|Neuanfang|Spielende");
    if (answer == 1) play_on(w);
    if (answer == 2) state::fresh_tanks_for_all();
    if (answer == 3) shell::end_program();
    artillery::repaint_main_window();
}

void fate_of_destroyed_tank(int p) {
    using namespace state;
    // A number outside the current rows is ignored, so no box appears for it.
    if (p < 1 || p > game.players.count) return;
    const int answer = shell::message_box(0, read_text(p, kName) + ", wie soll es weitergehen?", 1,
                                          "Weiterspielen|Ausscheiden|Neuanfang|Spielende");
    switch (answer) {
        case 1:
            play_on(p);
            break;
        case 2:
            leave_game(p);
            if (game.players.count < 1) shell::end_program();
            // The tank and, when it was the leaver's turn, the name are gone at once.
            artillery::repaint_main_window();
            break;
        case 3:
            state::fresh_tanks_for_all();
            break;
        // Button 4 lands here, as does any answer other than 1 to 3.
        default:
            shell::end_program();
    }
}

}  // namespace turns
