#include "dialogs/high_score_dialog.h"

#include <string>

#include "dialogs/controls.h"
#include "dialogs/dialog_events.h"
#include "state/game.h"
#include "state/high_scores.h"
#include "state/numbers.h"
#include "state/player_table.h"
#include "ui/events.h"
#include "ui/services.h"

namespace dialogs {

using state::game;

namespace {
using high_score_controls::kBestList;
using high_score_controls::kGameList;
}  // namespace

// Called by the command bar. The dialog only shows; "Ok" closes it.
void OpenHighScoreDialog() {
    OpenCommandDialog(Dialog::HighScore);
}

void AddHighScoreControls() {
    ui::Services& ui = ui::services();
    const int win = dialog_window(Dialog::HighScore);
    using ui::ControlClass;
    ui.add_control(win, ControlClass::Static, "Spieler des laufenden Spiels",
                   high_score_controls::kGameHeading, ui::kStyleCentre, {10, 20, 250, 30});
    ui.add_control(win, ControlClass::Static, "Die absolut besten Panzerführer aller Zeiten",
                   high_score_controls::kBestHeading, ui::kStyleCentre, {280, 20, 250, 30});
    // Editable like any field; what a player types there is never read.
    const int list = ui::kStyleTabStop | ui::kStyleBorder | ui::kStyleMultiLine;
    ui.add_control(win, ControlClass::Edit, "", kGameList, list, {10, 60, 250, 220});
    ui.add_control(win, ControlClass::Edit, "", kBestList, list, {280, 60, 250, 220});
    // Return and Escape alike close it.
    ui.add_control(win, ControlClass::Button, "Ok", high_score_controls::kOk,
                   ui::kStyleTabStop | ui::kStyleDefault | ui::kStyleCancel, {470, 300, 64, 32});
}

void FillHighScoreDialog() {
    ui::Services& ui = ui::services();
    const int win = dialog_window(Dialog::HighScore);
    // All 50 ranks, also those not earned yet.
    std::string best;
    for (int i = 1; i <= 50; ++i)
        best += std::to_string(i) + ".  " + state::number_to_text(game.high_scores[i].points) +
                " Punkte - " + game.high_scores[i].name + "\r\n";
    ui.set_control_text(win, kBestList, best);
    // The players in table order, as their cells hold them.
    std::string players;
    for (int p = 1; p <= game.players.count; ++p)
        players +=
            state::read_text(p, state::kName) + "  " + state::read_text(p, state::kPoints) + "\r\n";
    ui.set_control_text(win, kGameList, players);
}

}  // namespace dialogs
