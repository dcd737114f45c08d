#include "dialogs/status_dialog.h"

#include "dialogs/controls.h"
#include "dialogs/dialog_events.h"
#include "state/game.h"
#include "state/player_table.h"
#include "ui/events.h"
#include "ui/services.h"

namespace dialogs {

namespace {

constexpr int kWindow = dialog_window(Dialog::Status);

// The lines of the dialog; the widest run past its right edge and are cut there.
constexpr ui::Rect kLines[] = {
    {10, 10, 420, 20},  {10, 40, 230, 20},  {10, 70, 230, 20},  {10, 100, 230, 20},
    {10, 130, 230, 20}, {10, 160, 420, 20}, {10, 190, 410, 20}, {10, 220, 260, 20},
};

std::string cell(int c) {
    return state::read_text(state::game.players.current, c);
}

}  // namespace

// Called by the command bar's button 5.
void OpenStatusDialog() {
    OpenCommandDialog(Dialog::Status);
}

// Called by OpenCommandDialog for the status dialog.
void AddStatusControls() {
    ui::Services& ui = ui::services();
    for (int i = 0; i < 8; ++i)
        ui.add_control(kWindow, ui::ControlClass::Static, "", status_controls::line(i), 0,
                       kLines[i]);
    ui.add_control(kWindow, ui::ControlClass::Button, "Ok", status_controls::kOk,
                   ui::kStyleTabStop | ui::kStyleDefault, {230, 260, 64, 32});
    ui.add_control(kWindow, ui::ControlClass::Button, "Abbruch", status_controls::kCancel,
                   ui::kStyleTabStop | ui::kStyleCancel, {10, 260, 90, 30});
    ui.add_control(kWindow, ui::ControlClass::Button, "Reparieren", status_controls::kRepair,
                   ui::kStyleTabStop, {120, 260, 90, 30});
}

// The current player's career and tank, each text built from the cell as it is stored.
void FillStatusDialog() {
    using namespace state;
    ui::Services& ui = ui::services();
    ui.set_control_text(kWindow, status_controls::line(0), cell(kName));
    ui.set_control_text(kWindow, status_controls::line(1), " -  Panzabschüsse: " + cell(kKills));
    ui.set_control_text(kWindow, status_controls::line(2),
                        " -  Eroberte Höhen: " + cell(kSummitMarks));
    ui.set_control_text(kWindow, status_controls::line(3),
                        " -  Gespielte Runden: " + cell(kRoundsPlayed));
    ui.set_control_text(kWindow, status_controls::line(4), " -  Lohn: " + cell(kWage) + " DM");
    ui.set_control_text(kWindow, status_controls::line(5),
                        " -  Panzerzustand: " + cell(kCondition) + "%");
    ui.set_control_text(kWindow, status_controls::line(6),
                        " -  Maximal reparierbar: " + cell(kRepairLimit) + "%");
    ui.set_control_text(kWindow, status_controls::line(7),
                        cur(kDismantled) == 0 ? " -  Panzer ist einsatzbereit"
                                              : "- Panzer ist auseinandergenommen");
}

// "Reparieren", once the dialog has gone and the map is repainted: start or stop the repair.
void StatusRepair() {
    const int p = state::game.players.current;
    if (state::cur(state::kDismantled) == 0) {
        if (ui::message_box(0, "Ok, wir nehmen das Ding auseinander!", 1, " Ok |Nein",
                            ui::Question::StartRepair) == 1)
            state::write_text(p, state::kDismantled, "1");
        return;
    }
    if (ui::message_box(0, "Wir sind doch schon dabei!|Sollen wir aufhören?", 1, " Ja |Nein",
                        ui::Question::StopRepair) == 1)
        state::write_text(p, state::kDismantled, "0");
}

}  // namespace dialogs
