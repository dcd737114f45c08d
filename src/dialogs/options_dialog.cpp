#include "dialogs/options_dialog.h"

#include <algorithm>

#include "dialogs/controls.h"
#include "dialogs/dialog_events.h"
#include "dialogs/dialog_table.h"
#include "display/battle_display.h"
#include "landscape/in_play.h"
#include "state/battlefield.h"
#include "state/game.h"
#include "state/numbers.h"
#include "state/player_table.h"
#include "state/saved_game.h"
#include "state/settings.h"
#include "state/text_file.h"
#include "ui/events.h"
#include "ui/program_end.h"

namespace dialogs {

using state::game;

namespace {

constexpr int kNameField = names_controls::kName;
constexpr int kPlayerCountField = program_controls::kPlayerCount;
constexpr int kOpponentsField = program_controls::kOpponents;
// The battlefield: the shipped one or a new one of the number typed, and its picture.
constexpr int kBrontalButton = program_controls::kBrontal;
constexpr int kNewBattlefieldButton = program_controls::kNewBattlefield;
constexpr int kBattlefieldField = program_controls::kBattlefieldNumber;
constexpr int kBattlefieldPicture = program_controls::kBattlefieldPicture;
// The picture shown, 0 while there is none.
int preview_picture = 0;

// Return presses the button given the default style, Escape the one given the cancel style.
void add_button(int win, const char* text, int id, ui::Rect r, int style = 0) {
    ui::services().add_control(win, ui::ControlClass::Button, text, id, ui::kStyleTabStop | style,
                               r);
}

void add_radio(int win, const char* text, int id, ui::Rect r, bool first) {
    ui::services().add_control(win, ui::ControlClass::Button, text, id,
                               ui::kStyleRadio | ui::kStyleTabStop | (first ? ui::kStyleGroup : 0),
                               r);
}

}  // namespace

// Called by the command bar's options button.
void OpenOptionsDialog() {
    OpenCommandDialog(Dialog::Options);
}

void AddOptionsControls() {
    const int win = dialog_window(Dialog::Options);
    const char* const texts[] = {"Spieler löschen", "Spieler dazu", "Spiel neu starten",
                                 "Spiel speichern", "Abbruch"};
    for (int k = 0; k < 5; ++k)
        add_button(win, texts[k], options_controls::kDeletePlayer + k, {10, 10 + 40 * k, 150, 30},
                   k == 4 ? ui::kStyleDefault | ui::kStyleCancel : 0);
}

void AddPlayerNamesControls() {
    ui::Services& ui = ui::services();
    const int win = dialog_window(Dialog::PlayerNames);
    ui.add_control(win, ui::ControlClass::Static, "", names_controls::kCaption, ui::kStyleCentre,
                   {10, 20, 130, 30});
    ui.add_control(win, ui::ControlClass::Edit, "", kNameField,
                   ui::kStyleTabStop | ui::kStyleBorder, {30, 50, 100, 22});
    const char* const groups[] = {"Gruppe gelb", "Gruppe blau", "Gruppe weiß", "Gruppe grün"};
    for (int g = 0; g < 4; ++g)
        add_radio(win, groups[g], names_controls::group(g + 1), {30, 100 + 30 * g, 130, 20},
                  g == 0);
    add_button(win, "Weiter", names_controls::kNext, {50, 220, 60, 22}, ui::kStyleDefault);
}

void AddProgramFunctionControls() {
    ui::Services& ui = ui::services();
    const int win = dialog_window(Dialog::ProgramFunction);
    // The several-players mode, the game against the computer, the mailbox mode and the
    // network game can be chosen; the modem is announced for a later version.
    const struct {
        int id;
        const char* text;
        ui::Rect r;
    } modes[] = {
        {program_controls::mode(2), "Multispieler Modus (2 bis 16)", {20, 20, 180, 20}},
        {program_controls::mode(1), "Einspieler Modus ab Version 1.1", {20, 50, 200, 20}},
        {program_controls::mode(3), "Mailbox - Modus ab Version 1.2", {20, 80, 220, 20}},
        {program_controls::mode(5), "Modem - Modus ab Version 1.3", {20, 110, 220, 20}},
        {program_controls::mode(4), "Netzwerk - Modus ab Version 1.4", {20, 140, 220, 20}},
    };
    for (const auto& m : modes) {
        add_radio(win, m.text, m.id, m.r, m.id == program_controls::mode(2));
        if (m.id == program_controls::mode(5)) ui.enable_control(win, m.id, false);
    }
    ui.add_control(win, ui::ControlClass::Edit, "", kPlayerCountField,
                   ui::kStyleTabStop | ui::kStyleBorder, {230, 20, 20, 20});
    ui.add_control(win, ui::ControlClass::Static, "Panzerführer",
                   program_controls::kPlayerCountLabel, 0, {260, 25, 90, 20});
    // Beside the game against the computer: how many opponents, and how well they shoot.
    ui.add_control(win, ui::ControlClass::Edit, "", kOpponentsField,
                   ui::kStyleTabStop | ui::kStyleBorder, {230, 50, 20, 20});
    ui.add_control(win, ui::ControlClass::Static, "Gegner", program_controls::kOpponentsLabel, 0,
                   {260, 55, 90, 20});
    ui.add_control(win, ui::ControlClass::Static, "Stärke der Gegner",
                   program_controls::kStrengthLabel, 0, {245, 76, 111, 18});
    const char* const strengths[] = {"Rekrut", "Kanonier", "Meisterkanonier"};
    for (int k = 0; k < 3; ++k)
        add_radio(win, strengths[k], program_controls::strength(k + 1), {245, 96 + 26 * k, 108, 20},
                  k == 0);
    add_button(win, " OK ", program_controls::kOk, {200, 180, 64, 32}, ui::kStyleDefault);
    add_button(win, "Speichern", program_controls::kSave, {100, 180, 66, 32});
    // Beside the rest, the battlefield and its picture (the overview, 240 x 160).
    add_radio(win, "Schlachtfeld Brontal", kBrontalButton, {366, 20, 200, 20}, true);
    add_radio(win, "Neues Schlachtfeld Nr.", kNewBattlefieldButton, {366, 46, 150, 20}, false);
    ui.add_control(win, ui::ControlClass::Edit, "", kBattlefieldField,
                   ui::kStyleTabStop | ui::kStyleBorder | ui::kStyleNotify, {520, 46, 80, 20});
    ui.add_control(win, ui::ControlClass::Static, "", kBattlefieldPicture, 0, {366, 76, 240, 160});
}

namespace {
// A number for a new battlefield, from the system's random source (the game's own draws stay
// as they are), short enough to tell a friend.
int64_t drawn_battlefield() {
    ui::Services& ui = ui::services();
    const std::string bytes = ui.system_random_bytes(4);
    uint32_t v = 0;
    for (char c : bytes) v = v << 8 | uint8_t(c);
    if (bytes.empty()) v = uint32_t(ui.clock_ms());
    return 1 + v % 999999;
}

// The battlefield the dialog shows chosen: Brontal, or the number in the field; with `draw`, an
// empty or unreadable field gets a number drawn at random, shown in the field. kNone when the
// field holds no number yet.
constexpr int64_t kNone = -2;
int64_t chosen_battlefield(bool draw) {
    ui::Services& ui = ui::services();
    const int win = dialog_window(Dialog::ProgramFunction);
    if (!ui.check(win, kNewBattlefieldButton)) return state::kBrontal;
    int64_t battlefield = kNone;
    if (state::battlefield_from_text(ui.control_text(win, kBattlefieldField), battlefield) &&
        battlefield != state::kBrontal)
        return battlefield;
    if (!draw) return kNone;
    ui.set_control_text(win, kBattlefieldField, state::battlefield_text(drawn_battlefield()));
    // As the field shows it: that is the number the game is played on.
    if (!state::battlefield_from_text(ui.control_text(win, kBattlefieldField), battlefield) ||
        battlefield == state::kBrontal)
        return kNone;
    return battlefield;
}

void drop_preview() {
    if (preview_picture) ui::services().delete_picture(preview_picture);
    preview_picture = 0;
}
}  // namespace

// Called when the dialog is filled and whenever its battlefield buttons or the number change.
void ShowBattlefieldChoice(bool draw) {
    ui::Services& ui = ui::services();
    const int win = dialog_window(Dialog::ProgramFunction);
    const int64_t battlefield = chosen_battlefield(draw);
    drop_preview();
    if (battlefield == state::kBrontal)
        preview_picture = display::load_picture_if_present("karte17.bmp");
    else if (battlefield != kNone)
        preview_picture = ui.load_picture_data(landscape::battlefield_overview(battlefield));
    ui.set_control_picture(win, kBattlefieldPicture, preview_picture);
}

// A number typed chooses a new battlefield; choosing one without a number draws one.
void BattlefieldChoiceChanged(int id) {
    ui::Services& ui = ui::services();
    const int win = dialog_window(Dialog::ProgramFunction);
    if (id == kBattlefieldField) {
        ui.set_check(win, kBrontalButton, 0);
        ui.set_check(win, kNewBattlefieldButton, 1);
    }
    ShowBattlefieldChoice(id == kNewBattlefieldButton);
}

// Called by OpenCommandDialog when game setup shows the program functions.
void FillProgramFunctionDialog() {
    ui::Services& ui = ui::services();
    const int win = dialog_window(Dialog::ProgramFunction);
    ui.set_control_text(win, kPlayerCountField, game.settings[10]);
    const double mode = state::text_to_number(game.settings[state::kModeLine]);
    for (int k = 1; k <= 4; ++k) ui.set_check(win, program_controls::mode(k), mode == k ? 1 : 0);
    ui.set_control_text(win, kOpponentsField, game.settings[9]);
    // A first start (no settings file) offers a game to play at once: one opponent, a
    // "Kanonier", and in the several-players mode the two players an empty field gives.
    if (game.settings[9].empty()) ui.set_control_text(win, kOpponentsField, "1");
    if (game.settings[10].empty()) ui.set_control_text(win, kPlayerCountField, "2");
    double strength = state::text_to_number(game.settings[12]);
    if (strength != 1 && strength != 2 && strength != 3) strength = 2;
    for (int k = 1; k <= 3; ++k)
        ui.set_check(win, program_controls::strength(k), strength == k ? 1 : 0);
    // Shown with no enabled mode on (as on a first start, when line 2 is empty), " OK " would
    // give a game of one player whatever number was typed: "Multispieler Modus" is shown on.
    bool any_mode = false;
    for (int k = 1; k <= 4; ++k) any_mode = any_mode || ui.check(win, program_controls::mode(k));
    if (!any_mode) ui.set_check(win, program_controls::mode(2), 1);
    // The battlefield: the one of the last game set up here, at first Brontal.
    const bool new_battlefield = game.battlefield != state::kBrontal;
    ui.set_check(win, kBrontalButton, new_battlefield ? 0 : 1);
    ui.set_check(win, kNewBattlefieldButton, new_battlefield ? 1 : 0);
    ui.set_control_text(win, kBattlefieldField,
                        new_battlefield ? state::battlefield_text(game.battlefield) : "");
    ShowBattlefieldChoice(false);
}

// "Spieler löschen": the current player leaves. The next row holds the turn from here on;
// after the last row the turn ends (the turn driver ends it once this action is over).
void DeletePlayer() {
    state::PlayerTable& t = game.players;
    if (!state::turn_held()) return;
    state::leave_game(t.current);
    if (t.count == 0) ui::end_program();
    // The deleted tank is gone from the screen at once.
    display::repaint_main_window();
}

// "Spieler dazu": a new last row with fresh stocks and a start position; no group is set.
void AddPlayer() {
    state::PlayerTable& t = game.players;
    if (t.count > 16) {
        ui::message_box(0, "Maximale Spieleranzahl erreicht.", 1, "ok");
        return;
    }
    state::add_row();
    const int row = t.count;
    // A row used before does not hand its computer's strength on to the player added. Over the
    // network the player sits at the computer of the player who added him.
    state::write_text(row, state::kComputerStrength, "");
    state::write_text(row, state::kNetworkSeat, state::read_text(t.current, state::kNetworkSeat));
    state::write_text(row, state::kName, EnterPlayerName("   Spielername "));
}

// Called by AddPlayer. The group buttons are shown, none of them on, and not read.
std::string EnterPlayerName(const std::string& caption) {
    const ui::Size client = ui::services().client_size(ui::kMainWindow);
    return RunPlayerNamesDialog(ui::kMainWindow, client, caption, 0).name;
}

// Called by game setup for each player and by EnterPlayerName.
NameEntry RunPlayerNamesDialog(int below, ui::Size on, const std::string& caption, int group) {
    ui::Services& ui = ui::services();
    const DialogLook& look = dialog_look(Dialog::PlayerNames);
    const int win = dialog_window(Dialog::PlayerNames);
    ui.enable_window(below, false);
    ui.create_dialog(win, look.caption, dialog_rect(Dialog::PlayerNames, on.w, on.h), kDialogFont,
                     look.font_height);
    AddPlayerNamesControls();
    ui.set_control_text(win, names_controls::kCaption, caption);
    ui.set_control_text(win, kNameField, "");
    if (group >= 1 && group <= 4) ui.set_check(win, names_controls::group(group), 1);
    ui.show_dialog(win);
    ui.set_background(win, look.background);
    game.open.player_names = true;
    // Only "Weiter" clears the flag (the dialog event handler).
    while (game.open.player_names) ui::wait_pass();
    NameEntry entry;
    entry.name = state::first_characters(ui.control_text(win, kNameField), state::kLongestName);
    for (int g = 1; g <= 4; ++g)
        if (ui.check(win, names_controls::group(g))) entry.group = g;
    ui.enable_window(below, true);
    ui.close_window(win);
    return entry;
}

// "Spiel neu starten": every tank afresh on a start position, mines and fog gone. The turn,
// the wind, the market, the depots and the impact marks stay.
void RestartGame() {
    state::fresh_tanks_for_all();
    game.fog = {};
    game.mines = {};
}

// "Spiel speichern". The game goes on; the middle of the status strip says that the game was
// written, until the strip is drawn again. A failed write is reported in a message box.
void SaveGameOption() {
    if (!state::save_game()) {
        ui::message_box(1, "Das Spiel konnte nicht gespeichert werden!", 1, " Ok ");
        return;
    }
    game.status_text = "Spiel gespeichert";
    display::repaint_status_strip();
}

// " OK " and "Speichern" of the program-function dialog: its values into the settings lines.
void TakeOverProgramFunctions(bool save) {
    ui::Services& ui = ui::services();
    const int win = dialog_window(Dialog::ProgramFunction);
    auto& lines = game.settings;
    lines[9] = state::first_characters(ui.control_text(win, kOpponentsField), state::kLongestName);
    lines[10] =
        state::first_characters(ui.control_text(win, kPlayerCountField), state::kLongestName);
    for (int k = 1; k <= 4; ++k)
        if (ui.check(win, program_controls::mode(k)))
            lines[state::kModeLine] = state::number_to_text(k);
    lines[11] = "0";
    // The strength is kept in line 12 when one is chosen; a shorter file grows to hold it.
    for (int k = 1; k <= 3; ++k)
        if (ui.check(win, program_controls::strength(k))) {
            lines[12] = state::number_to_text(k);
            game.settings_count = std::max(game.settings_count, 12);
        }
    game.battlefield = chosen_battlefield(true);
    if (game.battlefield == kNone) game.battlefield = state::kBrontal;
    drop_preview();
    CloseCommandDialog(Dialog::ProgramFunction);
    lines[5] = lines[6] = "Start";
    lines[7] = lines[8] = "";
    if (save) state::write_settings_file();
}

}  // namespace dialogs
