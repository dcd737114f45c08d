#include "dialogs/fire_dialog.h"

#include "artillery/flight.h"
#include "dialogs/controls.h"
#include "dialogs/dialog_events.h"
#include "dialogs/dialog_table.h"
#include "display/battle_display.h"
#include "state/game.h"
#include "state/player_table.h"
#include "terrain/fog.h"
#include "terrain/mines.h"
#include "ui/events.h"
#include "ui/services.h"

namespace dialogs {

using state::game;

namespace {

constexpr int kWindow = dialog_window(Dialog::Fire);

ui::Size main_client() {
    return ui::services().client_size(ui::kMainWindow);
}

// The left panel below the command bar's buttons, where the wind rose is drawn.
void redraw_wind_rose() {
    display::RedrawRegion(0, 200, 44, main_client().h);
}

// A refusal of "Feuer": the dialog stays open and nothing is taken.
void refuse(const std::string& text, const std::string& button) {
    ui::message_box(1, text, 1, button);
}

}  // namespace

// Button 1 of the command bar. A tank under repair cannot aim: the player may stop the repair
// and give the command again.
void OpenFireDialog() {
    if (state::cur(state::kDismantled) > 0) {
        if (ui::message_box(0, "Wir sind beim reparieren!|Sollen wir aufhören?", 1, " Ja |Nein",
                            ui::Question::StopRepairToAct) == 1)
            state::set_cur(state::kDismantled, 0);
        return;
    }
    game.open.fire = true;
    redraw_wind_rose();
    OpenCommandDialog(Dialog::Fire);
}

// Called by OpenCommandDialog for the fire dialog just created.
void AddFireControls() {
    ui::Services& ui = ui::services();
    using ui::ControlClass;
    struct Item {
        ControlClass cls;
        const char* text;
        int id, style;
        ui::Rect r;
    };
    using namespace fire_controls;
    static const Item kControls[] = {
        {ControlClass::Static, "Höhenwinkel 0 - 80°", kElevationLabel, 0, {10, 10, 200, 20}},
        {ControlClass::Static, "Richtung 0-360°", kDirectionLabel, 0, {10, 40, 180, 20}},
        {ControlClass::Static, "Pulvermenge kg", kPowder, 0, {10, 70, 180, 20}},
        {ControlClass::Button,
         "Normalgeschoss",
         kNormalShell,
         ui::kStyleRadio | ui::kStyleGroup | ui::kStyleTabStop,
         {10, 90, 200, 30}},
        {ControlClass::Button, "Streugeschoss", kScatterShell, ui::kStyleRadio, {230, 90, 200, 30}},
        {ControlClass::ScrollBar, "", kElevation, ui::kStyleTabStop, {230, 10, 160, 20}},
        {ControlClass::ScrollBar, "", kDirection, ui::kStyleTabStop, {230, 40, 160, 20}},
        {ControlClass::ScrollBar, "", kCharge, ui::kStyleTabStop, {230, 70, 160, 20}},
        {ControlClass::Static, "45", value_of(kElevation), ui::kStyleRight, {410, 10, 30, 20}},
        {ControlClass::Static, "45", value_of(kDirection), ui::kStyleRight, {410, 40, 30, 20}},
        {ControlClass::Static, "45", value_of(kCharge), ui::kStyleRight, {410, 70, 30, 20}},
        {ControlClass::Button,
         "Feuer",
         kFire,
         ui::kStyleTabStop | ui::kStyleDefault,
         {350, 125, 90, 30}},
        {ControlClass::Button,
         "Abbruch",
         kCancel,
         ui::kStyleTabStop | ui::kStyleCancel,
         {10, 125, 90, 30}},
        {ControlClass::Button, "Mine", kMine, ui::kStyleTabStop, {240, 125, 90, 30}},
        {ControlClass::Button, "Nebel", kFog, ui::kStyleTabStop, {130, 125, 90, 30}},
    };
    for (const Item& c : kControls) ui.add_control(kWindow, c.cls, c.text, c.id, c.style, c.r);
}

// Called on opening: the current player's powder, gun settings and shells.
void RefreshFireDialog() {
    using state::read_text;
    ui::Services& ui = ui::services();
    const int p = game.players.current;
    ui.set_control_text(kWindow, fire_controls::kPowder,
                        "Pulver " + read_text(p, state::kPowder) + " kg");
    for (const GunSetting& s : kGunSettings)
        ui.set_control_text(kWindow, fire_controls::value_of(s.id), read_text(p, s.cell));
    SetDialogScrollBars(Dialog::Fire);
    ui.set_control_text(kWindow, fire_controls::kNormalShell,
                        "Normalgeschoss " + read_text(p, state::kNormalShells));
    ui.set_control_text(kWindow, fire_controls::kScatterShell,
                        "Streugeschoss " + read_text(p, state::kScatterShells));
    const bool scatter = read_text(p, state::kShellChoice) == "2";
    ui.set_check(kWindow, fire_controls::kNormalShell, scatter ? 0 : 1);
    ui.set_check(kWindow, fire_controls::kScatterShell, scatter ? 1 : 0);
}

// Called by a change of direction and by "Feuer".
void ReadShellChoice() {
    ui::Services& ui = ui::services();
    if (ui.check(kWindow, fire_controls::kNormalShell)) game.shot.type = 1;
    if (ui.check(kWindow, fire_controls::kScatterShell)) game.shot.type = 2;
    state::set_cur(state::kShellChoice, game.shot.type);
}

// Called by the dialog event handler for a press on elevation, direction or charge: one step
// per press, kept inside the gun's range.
void StepFireSetting(int id, int kind, int thumb) {
    if (id < fire_controls::kFirstBar || id > fire_controls::kLastBar) return;
    const GunSetting& s = kGunSettings[id - fire_controls::kFirstBar];
    state::set_cur(s.cell, clamp_scroll_value(StepScrollValue(state::cur(s.cell), kind, thumb),
                                              s.low, s.high));
    SetDialogScrollBars(Dialog::Fire);
    ui::Services& ui = ui::services();
    ui.set_control_text(kWindow, fire_controls::value_of(id),
                        state::read_text(state::game.players.current, s.cell));
    if (id == fire_controls::kDirection) {
        // The aiming line of the wind rose follows the new direction.
        ReadShellChoice();
        redraw_wind_rose();
        ui.bring_to_front(kWindow);
        ui.validate_window(ui::kMainWindow);
    }
}

// "Feuer": the shot limit first, then the stocks; a shot that passes takes one shell and the
// charge, the dialog closes and the shell flies.
void FireDialogFire() {
    using state::cur;
    if (game.shots_this_turn >= 2) return refuse("Du hast schon zweimal abgefeuert!", " Ok ");
    ReadShellChoice();
    const int type = game.shot.type;
    if (type == 1 && cur(state::kNormalShells) < 1)
        return refuse("Sie haben keine Normalgeschosse mehr!", "OK");
    if (type == 2 && cur(state::kScatterShells) < 1)
        return refuse("Sie haben keine Streugeschosse mehr!", "OK");
    if (cur(state::kCharge) > cur(state::kPowder))
        return refuse("Sie haben zu wenig Pulver!", "OK");
    state::set_cur(state::kPowder + type, cur(state::kPowder + type) - 1);
    state::set_cur(state::kPowder, cur(state::kPowder) - cur(state::kCharge));
    // The main window comes back and is drawn whole, without the wind rose, before the shell
    // flies over it.
    CloseCommandDialog(Dialog::Fire);
    artillery::FireShell();
}

// "Mine", once the dialog has closed.
void FireDialogMine() {
    terrain::lay_mine();
}

// "Nebel" closes the dialog itself, throws, and repaints the whole window.
void FireDialogFog() {
    ui::Services& ui = ui::services();
    ui.enable_window(ui::kMainWindow, true);
    ui.close_window(kWindow);
    game.open.fire = false;
    terrain::throw_fog_bomb();
    display::repaint_main_window();
}

}  // namespace dialogs
