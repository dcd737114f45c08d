// The fire command: the dialog, its refusals in order, and what a shot takes from the stocks.
#include "dialogs/fire_dialog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "dialogs/controls.h"
#include "dialogs/dialog_events.h"
#include "notices.h"
#include "small_game.h"
#include "ui/events.h"

namespace {

using display::Dialog;
namespace fire_controls = dialogs::fire_controls;
using state::game;

// Drives the fire dialog through simulated control events and checks its controls, its refusals,
// the stocks after a shot and the order in which closing, notices and sound follow each other. A
// test opens the dialog, sets the radio buttons in the headless platform, and sends a press
// through the global ui::event to the game's dialog handler; the outcome is read from the player's
// row, the game state and the platform's records. FireDialog looks at states and windows,
// FireOrder at a journal of what happened in which order. This constant is the dialog's window
// number, whereas fire_controls::kFire is the button "Feuer" inside it.
constexpr int kFire = display::dialog_window(Dialog::Fire);

// Anna's turn, and her shells come down far from every tank.
class FireDialog : public SmallGame {
  protected:
    // The direction goes into the row of the player whose turn it is, so the players are added
    // before it is set.
    void SetUp() override {
        SmallGame::SetUp();
        add_anna_and_bert();
        game.wind = {0, 0, "N", 1};
        state::set_cur(state::kDirection, 270);
    }
    // The event is emptied first so that nothing of an earlier press remains in it. The handler is
    // called directly and takes no argument: it reads the global event.
    static void press(int id) {
        ui::event = {};
        ui::event.kind = ui::kControl;
        ui::event.window = kFire;
        ui::event.control_id = id;
        dialogs::HandleDialogEvent();
    }
    // Sets both marks on every call, so one choice clears the other and a number that matches
    // neither, such as 0, clears both. No event is sent; the game learns of the choice only when
    // it reads the marks itself.
    void choose(int radio) {
        platform.set_check(kFire, fire_controls::kNormalShell,
                           radio == fire_controls::kNormalShell);
        platform.set_check(kFire, fire_controls::kScatterShell,
                           radio == fire_controls::kScatterShell);
    }
    // An id that the dialog lacks makes at() throw, which fails the test instead of yielding an
    // empty control.
    const headless::Control& control(int id) { return platform.windows[kFire].controls.at(id); }
};

TEST_F(FireDialog, OpensWithEveryControlInPlace) {
    // Must be on before the dialog opens, as the wind rose is looked for among the recorded
    // drawing steps at the end.
    platform.record_ops = true;
    dialogs::OpenFireDialog();
    ASSERT_TRUE(platform.window_exists(kFire));
    EXPECT_TRUE(game.open.fire);
    EXPECT_FALSE(platform.window_enabled(ui::kMainWindow));
    const headless::Window& w = platform.windows[kFire];
    EXPECT_EQ(w.title, "Geschütz abfeuern");
    EXPECT_EQ(w.background, (ui::Color{192, 0, 0}));
    // The texts already hold the player's values: 500 kg of powder, ten shells of each kind, and
    // beside each scroll bar the number it stands at.
    const struct {
        int id;
        ui::ControlClass cls;
        const char* text;  // after filling
        ui::Rect r;
    } cases[] = {
        {fire_controls::kElevationLabel,
         ui::ControlClass::Static,
         "Höhenwinkel 0 - 80°",
         {10, 10, 200, 20}},
        {fire_controls::kDirectionLabel,
         ui::ControlClass::Static,
         "Richtung 0-360°",
         {10, 40, 180, 20}},
        {fire_controls::kPowder, ui::ControlClass::Static, "Pulver 500 kg", {10, 70, 180, 20}},
        {fire_controls::kNormalShell,
         ui::ControlClass::Button,
         "Normalgeschoss 10",
         {10, 90, 200, 30}},
        {fire_controls::kScatterShell,
         ui::ControlClass::Button,
         "Streugeschoss 10",
         {230, 90, 200, 30}},
        {fire_controls::kElevation, ui::ControlClass::ScrollBar, "", {230, 10, 160, 20}},
        {fire_controls::kDirection, ui::ControlClass::ScrollBar, "", {230, 40, 160, 20}},
        {fire_controls::kCharge, ui::ControlClass::ScrollBar, "", {230, 70, 160, 20}},
        {fire_controls::value_of(fire_controls::kElevation),
         ui::ControlClass::Static,
         "45",
         {410, 10, 30, 20}},
        {fire_controls::value_of(fire_controls::kDirection),
         ui::ControlClass::Static,
         "270",
         {410, 40, 30, 20}},
        {fire_controls::value_of(fire_controls::kCharge),
         ui::ControlClass::Static,
         "15",
         {410, 70, 30, 20}},
        {fire_controls::kFire, ui::ControlClass::Button, "Feuer", {350, 125, 90, 30}},
        {fire_controls::kCancel, ui::ControlClass::Button, "Abbruch", {10, 125, 90, 30}},
        {fire_controls::kMine, ui::ControlClass::Button, "Mine", {240, 125, 90, 30}},
        {fire_controls::kFog, ui::ControlClass::Button, "Nebel", {130, 125, 90, 30}},
    };
    // Together with the lookup of each id below, the equal count shows that the dialog has no
    // control beyond the table.
    EXPECT_EQ(w.controls.size(), std::size(cases));
    for (const auto& c : cases) {
        ASSERT_TRUE(w.controls.count(c.id)) << c.id;
        const headless::Control& k = w.controls.at(c.id);
        EXPECT_EQ(k.cls, c.cls) << c.id;
        EXPECT_EQ(k.text, c.text) << c.id;
        EXPECT_EQ(k.rect.x, c.r.x) << c.id;
        EXPECT_EQ(k.rect.y, c.r.y) << c.id;
        EXPECT_EQ(k.rect.w, c.r.w) << c.id;
        EXPECT_EQ(k.rect.h, c.r.h) << c.id;
    }
    // Only the first radio button starts a group; with the style on the second as well, the two
    // would no longer exclude each other.
    EXPECT_TRUE(control(fire_controls::kNormalShell).style & ui::kStyleRadio);
    EXPECT_TRUE(control(fire_controls::kNormalShell).style & ui::kStyleGroup);
    EXPECT_TRUE(control(fire_controls::kScatterShell).style & ui::kStyleRadio);
    EXPECT_FALSE(control(fire_controls::kScatterShell).style & ui::kStyleGroup);
    for (int id : {fire_controls::value_of(fire_controls::kElevation),
                   fire_controls::value_of(fire_controls::kDirection),
                   fire_controls::value_of(fire_controls::kCharge)})
        EXPECT_TRUE(control(id).style & ui::kStyleRight) << id;
    // The charge starts at 1, not 0, so a shot without powder can't be set. The positions are the
    // player's stored values, 270 being the direction from SetUp.
    const struct {
        int id, low, high, pos;
    } bars[] = {{fire_controls::kElevation, 0, 80, 45},
                {fire_controls::kDirection, 0, 360, 270},
                {fire_controls::kCharge, 1, 50, 15}};
    for (const auto& b : bars) {
        EXPECT_EQ(control(b.id).low, b.low) << b.id;
        EXPECT_EQ(control(b.id).high, b.high) << b.id;
        EXPECT_EQ(control(b.id).pos, b.pos) << b.id;
    }
    // A new row's shell choice "12" selects the normal shell.
    EXPECT_EQ(control(fire_controls::kNormalShell).check, 1);
    EXPECT_EQ(control(fire_controls::kScatterShell).check, 0);
    // The left panel was redrawn with the wind rose before the dialog appeared.
    EXPECT_TRUE(copied({0, 200, 44, 700}));
    // One circle centred at (22, 410) is enough; that point lies within the strip whose copying
    // was just checked.
    bool rose = false;
    for (const headless::DrawOp& op : platform.ops)
        rose |= op.what == "circle" && op.x == 22 && op.y == 410;
    EXPECT_TRUE(rose);
}

TEST_F(FireDialog, ADismantledTankAsksToStopTheRepairInstead) {
    // Answer 1 is "Ja" and clears the dismantled value, answer 2 is "Nein" and leaves it at 3. The
    // fire dialog stays shut in both cases, so after a "Ja" the command has to be given again.
    const struct {
        int answer;
        const char* dismantled;
    } cases[] = {{1, "0"}, {2, "3"}};
    for (const auto& c : cases) {
        // Set again on each pass, because the first answer brings it to 0.
        state::set_cur(state::kDismantled, 3);
        platform.boxes.clear();
        platform.box_answers = {c.answer};
        dialogs::OpenFireDialog();
        ASSERT_EQ(platform.boxes.size(), 1u);
        EXPECT_EQ(platform.boxes[0].text, "Wir sind beim reparieren!|Sollen wir aufhören?");
        EXPECT_EQ(platform.boxes[0].buttons, " Ja |Nein");
        EXPECT_EQ(platform.boxes[0].symbol, 0);
        EXPECT_EQ(platform.boxes[0].default_button, 1);
        EXPECT_EQ(state::read_text(1, state::kDismantled), c.dismantled);
        EXPECT_FALSE(platform.window_exists(kFire));
        EXPECT_FALSE(game.open.fire);
    }
}

TEST_F(FireDialog, FeuerChecksTheShotLimitFirstThenTheStocks) {
    // The rows are built so that several refusals would fit and only the first may appear. With
    // two shots fired and all stocks at 0, the shot limit is named; with no normal shells and no
    // powder, the shells are. A charge of 50 against 49 kg is refused, while 49 against 49 flies
    // and leaves 0. Four scatter shells don't help out when the normal ones are gone.
    const struct {
        int shots, radio;
        const char *normal, *scatter, *powder, *charge;
        const char* refusal;  // "" when the shell flies
        const char* button;
    } cases[] = {
        {2, fire_controls::kNormalShell, "0", "0", "0", "15", "Du hast schon zweimal abgefeuert!",
         " Ok "},
        {0, fire_controls::kNormalShell, "0", "4", "0", "15",
         "Sie haben keine Normalgeschosse mehr!", "OK"},
        {1, fire_controls::kScatterShell, "3", "0", "500", "15",
         "Sie haben keine Streugeschosse mehr!", "OK"},
        {0, fire_controls::kNormalShell, "3", "3", "49", "50", "Sie haben zu wenig Pulver!", "OK"},
        {0, fire_controls::kScatterShell, "0", "3", "49", "50", "Sie haben zu wenig Pulver!", "OK"},
        {0, fire_controls::kNormalShell, "1", "0", "49", "49", "", ""},
        {1, fire_controls::kScatterShell, "0", "1", "50", "20", "", ""},
    };
    for (const auto& c : cases) {
        using state::read_text;
        // Every pass writes all four values anew, since a shot in an earlier pass changes them.
        state::write_text(1, state::kNormalShells, c.normal);
        state::write_text(1, state::kScatterShells, c.scatter);
        state::write_text(1, state::kPowder, c.powder);
        state::write_text(1, state::kCharge, c.charge);
        game.shots_this_turn = c.shots;
        dialogs::OpenFireDialog();
        // The choice has to follow the opening, which sets the radio buttons from the stored
        // choice.
        choose(c.radio);
        // Emptied after the opening, so the single box counted below can only come from the press.
        platform.boxes.clear();
        press(fire_controls::kFire);
        const std::string what = std::string(c.refusal) + " " + std::to_string(c.radio);
        if (*c.refusal) {
            ASSERT_EQ(platform.boxes.size(), 1u) << what;
            EXPECT_EQ(platform.boxes[0].text, c.refusal);
            EXPECT_EQ(platform.boxes[0].buttons, c.button);
            EXPECT_EQ(platform.boxes[0].symbol, 1);
            EXPECT_EQ(platform.boxes[0].default_button, 1);
            // Nothing is taken and the dialog stays open.
            EXPECT_EQ(read_text(1, state::kNormalShells), c.normal) << what;
            EXPECT_EQ(read_text(1, state::kScatterShells), c.scatter) << what;
            EXPECT_EQ(read_text(1, state::kPowder), c.powder) << what;
            EXPECT_EQ(game.shots_this_turn, c.shots) << what;
            EXPECT_TRUE(game.open.fire) << what;
            EXPECT_TRUE(platform.window_exists(kFire)) << what;
            // A refusal leaves the dialog open, so it is closed by hand before the next pass opens
            // it again.
            display::CloseCommandDialog(Dialog::Fire);
        } else {
            EXPECT_TRUE(platform.boxes.empty()) << what;
            const bool scatter = c.radio == fire_controls::kScatterShell;
            // Each row that flies starts with exactly one shell of the chosen kind, hence "0" for
            // that kind and an unchanged text for the other.
            EXPECT_EQ(read_text(1, state::kNormalShells), scatter ? c.normal : "0") << what;
            EXPECT_EQ(read_text(1, state::kScatterShells), scatter ? "0" : c.scatter) << what;
            // The charge is what the shot costs in powder: 49 - 49 = 0 in one row and 50 - 20 = 30
            // in the other. Both sides are compared as numbers, so the way the stock is written as
            // text doesn't matter.
            EXPECT_EQ(state::read_number(1, state::kPowder),
                      std::stod(c.powder) - std::stod(c.charge))
                << what;
            EXPECT_EQ(game.shots_this_turn, c.shots + 1) << what;
            // The shell type uses the same numbers as the stored shell choice: 1 for normal, 2 for
            // scatter.
            EXPECT_EQ(game.shot.type, scatter ? 2 : 1);
            EXPECT_FALSE(game.open.fire);
            EXPECT_FALSE(platform.window_exists(kFire));
            EXPECT_GT(game.shot.steps, 0);
        }
    }
}

TEST_F(FireDialog, TheShellChoiceIsKeptForTheNextOpening) {
    dialogs::OpenFireDialog();
    choose(fire_controls::kScatterShell);
    // Selecting the radio button stores nothing by itself; the press on "Feuer" reads it and
    // writes "2" to the row.
    press(fire_controls::kFire);
    EXPECT_EQ(state::read_text(1, state::kShellChoice), "2");
    game.shots_this_turn = 0;
    dialogs::OpenFireDialog();
    EXPECT_EQ(control(fire_controls::kScatterShell).check, 1);
    EXPECT_EQ(control(fire_controls::kNormalShell).check, 0);
    // One of the ten scatter shells was fired, and the label is filled anew at each opening.
    EXPECT_EQ(control(fire_controls::kScatterShell).text, "Streugeschoss 9");
    // Turning the gun reads the choice too; "Abbruch" keeps it and takes nothing.
    choose(fire_controls::kNormalShell);
    // One line to the right adds one degree, 270 to 271. The step writes the direction to the row
    // at once, so "Abbruch" below does not bring back the old one.
    dialogs::StepFireSetting(fire_controls::kDirection, ui::kLineRight, 0);
    EXPECT_EQ(state::read_text(1, state::kShellChoice), "1");
    EXPECT_EQ(state::read_text(1, state::kDirection), "271");
    press(fire_controls::kCancel);
    EXPECT_FALSE(platform.window_exists(kFire));
    EXPECT_FALSE(game.open.fire);
    EXPECT_EQ(state::read_text(1, state::kDirection), "271");
    EXPECT_EQ(state::read_text(1, state::kScatterShells), "9");
    dialogs::OpenFireDialog();
    EXPECT_EQ(control(fire_controls::kNormalShell).check, 1);
    // Neither selected: the shell type stays as it was.
    choose(0);
    game.shot.type = 2;
    dialogs::ReadShellChoice();
    EXPECT_EQ(state::read_text(1, state::kShellChoice), "2");
}

TEST_F(FireDialog, MineAndNebelCloseTheDialogFirst) {
    for (int id : {fire_controls::kMine, fire_controls::kFog}) {
        dialogs::OpenFireDialog();
        // Drops what the opening recorded, so the copy of the whole picture found below belongs to
        // the press.
        platform.clear_ops();
        press(id);
        EXPECT_FALSE(platform.window_exists(kFire)) << id;
        EXPECT_FALSE(game.open.fire) << id;
        EXPECT_TRUE(platform.window_enabled(ui::kMainWindow)) << id;
        EXPECT_TRUE(copied({0, 0, 1000, 700})) << id;
        // Neither button counts towards the two shots of a turn.
        EXPECT_EQ(game.shots_this_turn, 0);
    }
}

// The notice platform in a folder that holds the gun's sound, the sound on.
class FireOrder : public NoticeGame {
  protected:
    // The file holds only four letters and is no playable sound; these tests look at the media
    // commands in the journal, not at what is heard. The stream is a temporary and closes at the
    // end of its statement, so the file is complete before any shot.
    void SetUp() override {
        NoticeGame::SetUp();
        add_anna_and_bert();
        game.wind = {0, 0, "N", 1};
        state::set_cur(state::kDirection, 270);
        std::ofstream("abschuss.wav") << "RIFF";
        game.sound_available = true;
    }
    // Undoes SetUp in reverse: the file goes first, while the base class's surroundings are still
    // in place.
    void TearDown() override {
        std::remove("abschuss.wav");
        NoticeGame::TearDown();
    }
    static void press(int id) {
        ui::event = {};
        ui::event.kind = ui::kControl;
        ui::event.window = kFire;
        ui::event.control_id = id;
        dialogs::HandleDialogEvent();
    }
};

// "Mine" and "Nebel" act only once the dialog is gone: their refusals appear without it.
TEST_F(FireOrder, MineAndNebelActAfterTheDialogHasClosed) {
    const struct {
        int id;
        const char* refusal;
    } cases[] = {{fire_controls::kMine, "box Du hast keine Minen mehr!"},
                 {fire_controls::kFog, "box Du hast keine Nebelbomben mehr!"}};
    for (const auto& c : cases) {
        // With both stocks at 0, either button must end in a refusal, and that box is the mark in
        // the journal that can be compared with the closing.
        state::set_cur(state::kMines, 0);
        state::set_cur(state::kFogBombs, 0);
        dialogs::OpenFireDialog();
        // Emptied after the opening, so only what the press causes is searched and counted.
        ui.journal.clear();
        press(c.id);
        EXPECT_TRUE(in_order(ui.journal, {"close " + std::to_string(kFire), c.refusal}));
        // Counts the entries that begin with "box ", so a second notice after the expected one
        // would fail.
        EXPECT_EQ(count_of(ui.journal, "box "), 1) << c.id;
    }
}

// The gun is heard once the dialog has closed, the hit after the flight.
TEST_F(FireOrder, TheShotIsHeardAfterTheDialogHasClosed) {
    dialogs::OpenFireDialog();
    ui.journal.clear();
    press(fire_controls::kFire);
    // The order wanted is: the window closes, the whole picture is copied to the screen without
    // it, and only then is the sound opened and played from its start. A sound begun earlier would
    // be heard with the dialog still in view.
    EXPECT_TRUE(
        in_order(ui.journal, {"close " + std::to_string(kFire), "copy 2 0,0,1000,700",
                              "media open abschuss.wav alias bong", "media play bong from 1"}));
}

}  // namespace
