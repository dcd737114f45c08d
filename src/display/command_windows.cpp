/*
 * Ties each command dialog to its flag in the shared game state and to the window beneath it, so
 * one closing routine serves them all. open_flag returns a reference into that state, and
 * CloseCommandDialog clears the flag through it.
 */
#include "display/command_windows.h"

#include "display/battle_display.h"
#include "state/game.h"

namespace display {

using state::game;

bool& open_flag(Dialog d) {
    state::DialogFlags& o = game.open;
    switch (d) {
        case Dialog::Order:
            return o.order;
        case Dialog::Fire:
            return o.fire;
        case Dialog::Status:
            return o.status;
        case Dialog::HighScore:
            return o.high_score;
        case Dialog::ProgramFunction:
            return o.program_function;
        case Dialog::PlayerNames:
            return o.player_names;
        case Dialog::Options:
            // Options leaves the switch so that the return after it gives a valid reference on
            // every path.
            break;
    }
    return o.options;
}

// Called by the openers of the command dialogs.
int window_below(Dialog d) {
    return d == Dialog::ProgramFunction ? ui::kTitleWindow : ui::kMainWindow;
}

// Called by the dialog buttons that end a command.
void CloseCommandDialog(Dialog d) {
    ui::Services& ui = ui::services();
    ui.enable_window(window_below(d), true);
    ui.close_window(dialog_window(d));
    open_flag(d) = false;
    if (ui.window_exists(ui::kMainWindow)) repaint_main_window();
}

}  // namespace display
