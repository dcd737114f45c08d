// Every dialog has one default push button, the one Return presses; every command dialog has one
// cancelling button, the one Escape and the close box press.
#include <gtest/gtest.h>

#include <vector>

#include "dialogs/command_dialogs.h"
#include "dialogs/controls.h"
#include "setup_platform.h"

namespace {

using display::Dialog;

// Adds nothing to FreshGame; TEST_F needs a class of this name so that both tests below form one
// suite.
class DefaultButtons : public FreshGame<> {};

TEST_F(DefaultButtons, EveryDialogHasExactlyItsOneDefaultButton) {
    const struct {
        Dialog dialog;
        int id;
        // The caption must match to the character: the program function dialog's button reads " OK
        // " with a blank on both sides.
        const char* text;
    } cases[] = {
        {Dialog::Order, dialogs::order_controls::kPlace, "Bestellen"},
        {Dialog::Fire, dialogs::fire_controls::kFire, "Feuer"},
        {Dialog::Status, dialogs::status_controls::kOk, "Ok"},
        {Dialog::HighScore, dialogs::high_score_controls::kOk, "Ok"},
        {Dialog::ProgramFunction, dialogs::program_controls::kOk, " OK "},
        {Dialog::PlayerNames, dialogs::names_controls::kNext, "Weiter"},
        {Dialog::Options, dialogs::options_controls::kCancel, "Abbruch"},
    };
    for (const auto& c : cases) {
        const int win = display::dialog_window(c.dialog);
        // A bare window under the dialog's own number is enough here: the controls are looked up
        // in it afterwards, and its caption, size and font play no part in the checks.
        platform.create_dialog(win, "Probe", {0, 0, 400, 300}, "Times New Roman", 13);
        dialogs::AddDialogControls(c.dialog);
        std::vector<int> defaults;
        for (const auto& [id, control] : platform.windows.at(win).controls)
            if (control.style & ui::kStyleDefault) {
                EXPECT_EQ(control.cls, ui::ControlClass::Button) << id;
                // The Button class alone does not prove a push button, since radio buttons and
                // check boxes are told apart by their style bits.
                EXPECT_FALSE(control.style & (ui::kStyleRadio | ui::kStyleCheckBox)) << id;
                defaults.push_back(id);
            }
        // Comparing the whole list catches a missing default button as well as a second one. A
        // mismatch ends the test here, so at() below looks up an id known to exist.
        ASSERT_EQ(defaults, std::vector<int>{c.id}) << c.text;
        EXPECT_EQ(platform.windows.at(win).controls.at(c.id).text, c.text);
        platform.close_window(win);
    }
}

TEST_F(DefaultButtons, EveryCommandDialogHasItsOneCancellingButton) {
    const struct {
        Dialog dialog;
        int id;  // 0: none, the set-up dialogs have no button that cancels
        // In the high score and options dialogs this is the same button that the test above
        // expects as the default.
        const char* text;
    } cases[] = {
        {Dialog::Order, dialogs::order_controls::kCancel, "Abbruch"},
        {Dialog::Fire, dialogs::fire_controls::kCancel, "Abbruch"},
        {Dialog::Status, dialogs::status_controls::kCancel, "Abbruch"},
        {Dialog::HighScore, dialogs::high_score_controls::kOk, "Ok"},
        {Dialog::Options, dialogs::options_controls::kCancel, "Abbruch"},
        {Dialog::ProgramFunction, 0, ""},
        {Dialog::PlayerNames, 0, ""},
    };
    for (const auto& c : cases) {
        const int win = display::dialog_window(c.dialog);
        platform.create_dialog(win, "Probe", {0, 0, 400, 300}, "Times New Roman", 13);
        dialogs::AddDialogControls(c.dialog);
        std::vector<int> cancelling;
        for (const auto& [id, control] : platform.windows.at(win).controls)
            if (control.style & ui::kStyleCancel) {
                EXPECT_EQ(control.cls, ui::ControlClass::Button) << id;
                EXPECT_FALSE(control.style & (ui::kStyleRadio | ui::kStyleCheckBox)) << id;
                cancelling.push_back(id);
            }
        // With id 0 the expected list is empty, so a cancelling button in a set-up dialog fails
        // here too.
        ASSERT_EQ(cancelling, c.id ? std::vector<int>{c.id} : std::vector<int>{}) << c.text;
        // Id 0 stands for no button, so there is no caption to compare.
        if (c.id) {
            EXPECT_EQ(platform.windows.at(win).controls.at(c.id).text, c.text);
        }
        platform.close_window(win);
    }
}

}  // namespace
