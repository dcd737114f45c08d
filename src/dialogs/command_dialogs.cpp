#include "dialogs/command_dialogs.h"

#include "artillery/battle_display.h"
#include "dialogs/dialog_table.h"
#include "shell/ui_services.h"
#include "state/game.h"
#include "state/player_table.h"

namespace dialogs {

// Called by the dialog event handler for a press on elevation (401), direction (402) or
// charge (403): one step per press, kept inside the gun's range.
void StepFireSetting(int id, int kind, int thumb) {
    if (id < 401 || id > 403) return;
    const GunSetting& s = kGunSettings[id - 401];
    state::set_cur(s.cell, clamp_scroll_value(StepScrollValue(state::cur(s.cell), kind, thumb),
                                              s.low, s.high));
    SetDialogScrollBars(Dialog::Fire);
    ui::Services& ui = ui::services();
    const int win = dialog_window(Dialog::Fire);
    ui.set_control_text(win, 112 + (id - 401),
                        state::read_text(state::game.players.current, s.cell));
    if (id == 402) {
        // The aiming line of the wind rose follows the new direction.
        ReadShellChoice();
        artillery::RedrawRegion(0, 200, 44, ui.client_size(ui::kMainWindow).h);
        ui.bring_to_front(win);
        ui.validate_window(ui::kMainWindow);
    }
}

// Called by the dialog event handler for a press on the scroll bar of good k (401 to 406): one
// step per press, never beyond this round's largest quantity.
void StepOrderQuantity(int k, int kind, int thumb) {
    if (k < 1 || k > 6) return;
    const double step = StepScrollValue(state::cur(19 + k), kind, thumb);
    state::set_cur(19 + k, clamp_scroll_value(step, 0, state::game.market.largest[k]));
    RefreshOrderDialog();
}

// Not built yet: each call below keeps its place and does nothing.

void OpenFireDialog() {}
void OpenOrderDialog() {}
void OpenStatusDialog() {}
void OpenHighScoreDialog() {}
void OpenOptionsDialog() {}

void AddDialogControls(Dialog) {}
void FillDialog(Dialog) {}

void ReadShellChoice() {}

// The order dialog's texts come with the supply orders; its scroll bars follow already.
void RefreshOrderDialog() {
    SetDialogScrollBars(Dialog::Order);
}

void FireDialogFire() {}
void FireDialogMine() {}
void FireDialogFog() {}

void PlaceOrder() {}
void CancelOrder() {}

void StatusRepair() {}

void DeletePlayer() {}
void AddPlayer() {}
void RestartGame() {}
void SaveGameOption() {}

void TakeOverProgramFunctions(bool) {}

}  // namespace dialogs
