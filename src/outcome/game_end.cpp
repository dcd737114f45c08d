#include "outcome/game_end.h"

#include <algorithm>

#include "display/battle_display.h"
#include "display/picture_message.h"
#include "outcome/result_offer.h"
#include "state/game.h"
#include "state/high_scores.h"
#include "state/player_table.h"
#include "ui/events.h"
#include "ui/program_end.h"

namespace outcome {

using state::game;

namespace {

void play_on(int p) {
    state::free_start_position(p);
    state::initialise_row(p);
}

}  // namespace

void win() {
    using namespace state;
    // How the game goes on after a win is for the people at the screen to say.
    ui::SelfAnswering person(nullptr);
    const int w = game.players.current;
    // 400 points, one less for every turn the winner has ended, at least 100.
    write_number(w, kPoints,
                 read_number(w, kPoints) + 400 - std::min(300.0, read_number(w, kRoundsPlayed)));
    display::picture_message(read_text(w, kName) + ", Du hast gewonnen!!!", "alert5.bmp");
    outcome::offer_result(read_text(w, kName), read_number(w, kPoints));
    const int answer =
        ui::message_box(0, "Wie soll es weitergehen?", 1, "Weiterspielen|Neuanfang|Spielende");
    if (answer == 1) play_on(w);
    if (answer == 2) state::fresh_tanks_for_all();
    if (answer == 3) ui::end_program();
    display::repaint_main_window();
}

void fate_of_destroyed_tank(int p) {
    using namespace state;
    if (p < 1 || p > game.players.count) return;
    // A computer that fights plays on by itself with a fresh tank; anyone else is asked, also
    // in a computer's turn.
    int answer = 1;
    if (computer_strength(p) == 0) {
        ui::SelfAnswering person(nullptr);
        answer = ui::message_box(0, read_text(p, kName) + ", wie soll es weitergehen?", 1,
                                 "Weiterspielen|Ausscheiden|Neuanfang|Spielende");
    }
    switch (answer) {
        case 1:
            play_on(p);
            break;
        case 2:
            leave_game(p);
            if (game.players.count < 1) ui::end_program();
            // The tank and, when it was the leaver's turn, the name are gone at once.
            display::repaint_main_window();
            break;
        case 3:
            state::fresh_tanks_for_all();
            break;
        default:
            ui::end_program();
    }
}

}  // namespace outcome
