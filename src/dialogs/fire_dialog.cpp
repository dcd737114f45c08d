#include "dialogs/fire_dialog.h"

#include "artillery/battle_display.h"
#include "dialogs/dialog_events.h"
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

// Not built yet: each call below keeps its place and does nothing.
void OpenFireDialog() {}
void AddFireControls() {}
void RefreshFireDialog() {}
void ReadShellChoice() {}
void FireDialogFire() {}
void FireDialogMine() {}
void FireDialogFog() {}

}  // namespace dialogs
