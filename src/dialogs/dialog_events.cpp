#include "dialogs/dialog_events.h"

#include <algorithm>

#include "dialogs/command_dialogs.h"
#include "dialogs/controls.h"
#include "dialogs/dialog_table.h"
#include "display/battle_display.h"
#include "display/title_picture.h"
#include "display/view.h"
#include "state/game.h"
#include "state/player_table.h"
#include "ui/events.h"
#include "ui/program_end.h"

namespace dialogs {

using state::game;

namespace {

ui::Size main_client() {
    return ui::services().client_size(ui::kMainWindow);
}

bool is_open_dialog(Dialog d, int window) {
    return open_flag(d) && window == dialog_window(d);
}

// A press on a scroll bar of the order or fire dialog, found under the press, steps
// its quantity; so do a wheel notch and a key on the bar the record names. True when one
// matched.
bool step_dialog_scroll_bar(const ui::EventRecord& e, const ui::WindowAt& at) {
    for (int k = 1; k <= 6; ++k)
        if (is_open_dialog(Dialog::Order, at.window) && at.control_id == order_controls::bar(k)) {
            StepOrderQuantity(k, e.kind, e.scroll_pos);
            return true;
        }
    for (int id = fire_controls::kFirstBar; id <= fire_controls::kLastBar; ++id)
        if (is_open_dialog(Dialog::Fire, at.window) && at.control_id == id) {
            StepFireSetting(id, e.kind, e.scroll_pos);
            return true;
        }
    return false;
}

// The action of a control in the dialog it belongs to.
void dispatch_control(Dialog d, int id) {
    switch (d) {
        case Dialog::Order:
            if (id == order_controls::kPlace) PlaceOrder();
            if (id == order_controls::kCancel) CancelOrder();
            break;
        case Dialog::Fire:
            if (id == fire_controls::kFire) FireDialogFire();
            if (id == fire_controls::kCancel) CloseCommandDialog(Dialog::Fire);
            if (id == fire_controls::kMine) {
                CloseCommandDialog(Dialog::Fire);
                FireDialogMine();
            }
            if (id == fire_controls::kFog) FireDialogFog();
            break;
        case Dialog::Status:
            if (id == status_controls::kOk || id == status_controls::kCancel)
                CloseCommandDialog(Dialog::Status);
            if (id == status_controls::kRepair) {
                CloseCommandDialog(Dialog::Status);
                StatusRepair();
            }
            break;
        case Dialog::HighScore:
            if (id == high_score_controls::kOk) CloseCommandDialog(Dialog::HighScore);
            break;
        case Dialog::ProgramFunction:
            if (id == program_controls::kOk || id == program_controls::kSave)
                TakeOverProgramFunctions(id == program_controls::kSave);
            // The battlefield buttons and its number: the picture follows.
            if (id == program_controls::kBrontal || id == program_controls::kNewBattlefield ||
                id == program_controls::kBattlefieldNumber)
                BattlefieldChoiceChanged(id);
            break;
        case Dialog::PlayerNames:
            // The waiting opener reads the name and closes the dialog itself.
            if (id == names_controls::kNext) game.open.player_names = false;
            break;
        case Dialog::Options:
            // Every button closes the dialog first, so its action's messages appear without it.
            CloseCommandDialog(Dialog::Options);
            if (id == options_controls::kDeletePlayer) DeletePlayer();
            if (id == options_controls::kAddPlayer) AddPlayer();
            if (id == options_controls::kRestart) RestartGame();
            if (id == options_controls::kSave) SaveGameOption();
            break;
    }
}

void control_notification(const ui::EventRecord& e) {
    for (Dialog d : {Dialog::Order, Dialog::Fire, Dialog::Status, Dialog::HighScore,
                     Dialog::ProgramFunction, Dialog::PlayerNames, Dialog::Options})
        if (is_open_dialog(d, e.window)) {
            dispatch_control(d, e.control_id);
            return;
        }
}

// A close request of the set-up dialogs ends the program, as the title window's does. The
// names dialog of a player who joins during the game closes as "Weiter" closes it.
void setup_dialog_close(const ui::EventRecord& e) {
    if (is_open_dialog(Dialog::ProgramFunction, e.window)) ui::end_program();
    if (!is_open_dialog(Dialog::PlayerNames, e.window)) return;
    if (ui::services().window_exists(ui::kTitleWindow)) ui::end_program();
    game.open.player_names = false;
}

// A cell's value as a scroll position; values beyond any range stay at its ends.
int whole(double v) {
    return static_cast<int>(std::clamp(v, -1e9, 1e9));
}

// Repaint, scroll, size and close of the main window.
void main_window_event(const ui::EventRecord& e) {
    ui::Services& ui = ui::services();
    if (e.kind == ui::kCloseAsked) ui::end_program();
    if (e.kind == ui::kRepaint) {
        const state::DialogFlags& o = game.open;
        // Only the fire dialog lets the map be drawn beneath it.
        if (o.order || o.status || o.high_score || o.program_function || o.player_names ||
            o.options)
            return;
        display::RedrawRegion(e.rect.x, e.rect.y, e.rect.w, e.rect.h);
        if (o.fire) {
            ui.bring_to_front(dialog_window(Dialog::Fire));
            ui.validate_window(ui::kMainWindow);
        }
        return;
    }
    if (ui::is_scroll_kind(e.kind)) {
        display::ScrollView(e.kind);
        return;
    }
    if (ui::is_size_kind(e.kind)) {
        // The view follows the new client size.
        display::compute_view();
        display::repaint_main_window();
    }
}

}  // namespace

// Called by ui::handle_next_event for every event, also inside nested waits.
void HandleDialogEvent() {
    const ui::EventRecord e = ui::event;
    if (e.message == ui::kLeftButtonDown) {
        if (game.picture_message_shown) {
            game.picture_message_shown = false;
            display::repaint_main_window();
        }
        if (step_dialog_scroll_bar(e, ui::services().window_at(e.point_x, e.point_y))) return;
    } else if (ui::is_scroll_kind(e.kind) && e.control_id != 0) {
        if (step_dialog_scroll_bar(e, {e.window, e.control_id})) return;
    }
    if (e.kind == ui::kControl) {
        control_notification(e);
        return;
    }
    if (e.kind == ui::kCloseAsked) setup_dialog_close(e);
    if (e.window == ui::kTitleWindow) {
        if (e.kind == ui::kRepaint) display::draw_title_screen();
        if (e.kind == ui::kCloseAsked) ui::end_program();
        return;
    }
    if (e.window == ui::kMainWindow) main_window_event(e);
}

// Called by the openers of the command dialogs and by game setup.
void OpenCommandDialog(Dialog d) {
    ui::Services& ui = ui::services();
    const DialogLook& look = dialog_look(d);
    const ui::Size on = d == Dialog::ProgramFunction
                            ? ui::Size{game.title_screen_w, game.title_screen_h}
                            : main_client();
    const int win = dialog_window(d);
    ui.enable_window(window_below(d), false);
    ui.create_dialog(win, look.caption, dialog_rect(d, on.w, on.h), kDialogFont, look.font_height);
    AddDialogControls(d);
    ui.show_dialog(win);
    FillDialog(d);
    ui.set_background(win, look.background);
    open_flag(d) = true;
}

// Called by the scroll-bar steps of the order and fire dialogs.
double StepScrollValue(double value, int kind, int thumb) {
    switch (kind) {
        case ui::kLineLeft:
            return value - 1;
        case ui::kLineRight:
            return value + 1;
        case ui::kPageLeft:
            return value - 5;
        case ui::kPageRight:
            return value + 5;
        case ui::kThumbHorizontal:
            return thumb;
        default:
            return value;
    }
}

// Called by the scroll-bar steps after StepScrollValue.
double clamp_scroll_value(double value, double low, double high) {
    return std::max(low, std::min(value, high));
}

// Called by the refresh of the order and fire dialogs.
void SetDialogScrollBars(Dialog d) {
    ui::Services& ui = ui::services();
    const int win = dialog_window(d);
    if (d == Dialog::Fire) {
        for (const GunSetting& g : kGunSettings) {
            ui.set_scroll_range(win, g.id, whole(g.low), whole(g.high));
            ui.set_scroll_pos(win, g.id, whole(state::cur(g.cell)));
        }
    } else if (d == Dialog::Order) {
        for (int k = 1; k <= 6; ++k) {
            ui.set_scroll_range(win, order_controls::bar(k), 0,
                                whole(state::game.market.largest[k]));
            ui.set_scroll_pos(win, order_controls::bar(k), whole(state::cur(19 + k)));
        }
    }
}

}  // namespace dialogs
