/*
 * Opens the status dialog on a game of two players and compares its window, texts and button
 * effects with tables of expected values. The tests write cells of row 1, open the dialog, and
 * then read the result from the headless ui or from the same cells. A button press is a
 * hand-filled ui::event given straight to the dialog handler, so no main loop runs. Cells are
 * written before the dialog opens, as the texts are checked straight after opening.
 */
#include "dialogs/status_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/controls.h"
#include "dialogs/dialog_events.h"
#include "notices.h"
#include "ui/events.h"

namespace {

using display::Dialog;
using state::game;
using state::read_text;

constexpr int kWin = display::dialog_window(Dialog::Status);

// Adds two players to the notice fixture. The dialog shows row 1, Anna, so the tests write their
// cells to that row.
class StatusDialog : public NoticeGame {
  protected:
    void SetUp() override {
        NoticeGame::SetUp();
        add_anna_and_bert();
    }
    std::string text(int id) { return ui.control_text(kWin, id); }
    // Resets the shared ui::event first, so that no field of an earlier event stays behind. The
    // handler runs before this returns, so the effects can be checked at once.
    void press_button(int id) {
        ui::event = {};
        ui::event.kind = ui::kControl;
        ui::event.window = kWin;
        ui::event.control_id = id;
        dialogs::HandleDialogEvent();
    }
};

TEST_F(StatusDialog, ANewPlayersStatus) {
    dialogs::OpenStatusDialog();
    ASSERT_TRUE(game.open.status);
    EXPECT_FALSE(ui.window_enabled(ui::kMainWindow));
    const headless::Window& w = ui.windows.at(kWin);
    EXPECT_EQ(w.background, (ui::Color{0, 192, 0}));
    const struct {
        int id;
        ui::Rect r;
        const char* text;
    } cases[] = {
        {100, {10, 10, 420, 20}, "Anna"},
        {101, {10, 40, 230, 20}, " -  Panzabschüsse: 0"},
        {102, {10, 70, 230, 20}, " -  Eroberte Höhen: -----"},
        {103, {10, 100, 230, 20}, " -  Gespielte Runden: "},
        {104, {10, 130, 230, 20}, " -  Lohn: 300 DM"},
        {105, {10, 160, 420, 20}, " -  Panzerzustand: 100%"},
        {106, {10, 190, 410, 20}, " -  Maximal reparierbar: 100%"},
        {107, {10, 220, 260, 20}, " -  Panzer ist einsatzbereit"},
        {dialogs::status_controls::kOk, {230, 260, 64, 32}, "Ok"},
        {dialogs::status_controls::kCancel, {10, 260, 90, 30}, "Abbruch"},
        {dialogs::status_controls::kRepair, {120, 260, 90, 30}, "Reparieren"},
    };
    // Together with the search for each id below, the equal count proves that the dialog has no
    // control beyond the table.
    EXPECT_EQ(w.controls.size(), std::size(cases));
    for (const auto& c : cases) {
        // Stops the test on a missing control, since at() in the next line would throw.
        ASSERT_TRUE(w.controls.count(c.id)) << c.id;
        const headless::Control& k = w.controls.at(c.id);
        EXPECT_EQ(k.text, c.text) << c.id;
        EXPECT_TRUE(k.rect.x == c.r.x && k.rect.y == c.r.y && k.rect.w == c.r.w &&
                    k.rect.h == c.r.h)
            << c.id;
        // The texts have the ids 100 to 107 and must be Static; ids above 300 must be Button.
        EXPECT_EQ(k.cls, c.id > 300 ? ui::ControlClass::Button : ui::ControlClass::Static);
    }
}

// The texts show the cells exactly as they are stored.
TEST_F(StatusDialog, ACareerAndATankInRepair) {
    state::write_text(1, state::kKills, "3");
    state::write_text(1, state::kSummitMarks, "X-X--");
    state::write_text(1, state::kRoundsPlayed, "42");
    state::write_text(1, state::kWage, "439");
    state::write_text(1, state::kCondition, "57");
    // Not a number on purpose of the check: the text must come out as "abc%", with no parsing on
    // the way.
    state::write_text(1, state::kRepairLimit, "abc");
    // The one cell here that is not shown as stored: it picks one of two sentences for control
    // 107.
    state::write_text(1, state::kDismantled, "2");
    dialogs::OpenStatusDialog();
    const std::vector<std::string> expected = {
        "Anna",
        " -  Panzabschüsse: 3",
        " -  Eroberte Höhen: X-X--",
        " -  Gespielte Runden: 42",
        " -  Lohn: 439 DM",
        " -  Panzerzustand: 57%",
        " -  Maximal reparierbar: abc%",
        "- Panzer ist auseinandergenommen",
    };
    // The position in the list gives the control: expected[4], the wage, belongs to control 104.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(text(100 + i), expected[i]) << 100 + i;
}

TEST_F(StatusDialog, TheButtons) {
    // Each row gives the repair stage before the press, the answer to the question and the stage
    // after it. Answer 1 is the first button of the box, 2 is "Nein". From "0", "Reparieren" with
    // answer 1 leads to "1"; from "1" or "2" the same answer goes back to "0"; answer 2 leaves the
    // stage alone. For "Ok" and "Abbruch" no question comes, so their answer is not used.
    const struct {
        int button;
        const char* stage;
        int answer;
        const char* box;
        const char* buttons;
        const char* stage_after;
    } cases[] = {
        {dialogs::status_controls::kOk, "0", 1, "", "", "0"},
        {dialogs::status_controls::kCancel, "2", 1, "", "", "2"},
        {dialogs::status_controls::kRepair, "0", 1, "Ok, wir nehmen das Ding auseinander!",
         " Ok |Nein", "1"},
        {dialogs::status_controls::kRepair, "0", 2, "Ok, wir nehmen das Ding auseinander!",
         " Ok |Nein", "0"},
        {dialogs::status_controls::kRepair, "2", 1,
         "Wir sind doch schon dabei!|Sollen wir aufhören?", " Ja |Nein", "0"},
        {dialogs::status_controls::kRepair, "2", 2,
         "Wir sind doch schon dabei!|Sollen wir aufhören?", " Ja |Nein", "2"},
        {dialogs::status_controls::kRepair, "1", 1,
         "Wir sind doch schon dabei!|Sollen wir aufhören?", " Ja |Nein", "0"},
    };
    for (const auto& c : cases) {
        // Sends every case through the fixture's start again, in addition to the framework's own
        // call before the test.
        SetUp();
        // The checks below count boxes, so those of earlier cases must be gone.
        ui.boxes.clear();
        ui.behind_boxes.clear();
        ui.box_answers = {c.answer};
        state::write_text(1, state::kDismantled, c.stage);
        dialogs::OpenStatusDialog();
        // Forgets what was drawn while opening, so that the repaint found below can only come from
        // the press.
        ui.clear_ops();
        press_button(c.button);
        // Closed whatever the answer, with the map repainted.
        EXPECT_FALSE(game.open.status);
        EXPECT_FALSE(ui.window_exists(kWin));
        EXPECT_TRUE(ui.window_enabled(ui::kMainWindow));
        EXPECT_TRUE(copied_on_ui({0, 0, 1000, 700}));
        EXPECT_EQ(read_text(1, state::kDismantled), c.stage_after) << c.button << c.box;
        if (c.box[0] == 0) {
            EXPECT_TRUE(ui.boxes.empty());
            continue;
        }
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].text, c.box);
        EXPECT_EQ(ui.boxes[0].buttons, c.buttons);
        EXPECT_EQ(ui.boxes[0].symbol, 0);
        EXPECT_EQ(ui.boxes[0].default_button, 1);
        // The question comes once the dialog has gone and the map is repainted.
        ASSERT_EQ(ui.behind_boxes.size(), 1u);
        EXPECT_FALSE(ui.behind_boxes[0].dialog_open);
        EXPECT_TRUE(ui.behind_boxes[0].main_repainted);
    }
}

// Every repair state but 0 shows the tank taken apart, the ordered one too.
TEST_F(StatusDialog, TheRepairLineForEachState) {
    const struct {
        const char* stage;
        const char* line;
    } cases[] = {{"0", " -  Panzer ist einsatzbereit"},
                 {"1", "- Panzer ist auseinandergenommen"},
                 {"2", "- Panzer ist auseinandergenommen"}};
    for (const auto& c : cases) {
        state::write_text(1, state::kDismantled, c.stage);
        dialogs::OpenStatusDialog();
        EXPECT_EQ(text(107), c.line) << c.stage;
        // Closed directly and not by a button, so that no repair question comes up and the next
        // stage gets a newly opened dialog.
        display::CloseCommandDialog(display::Dialog::Status);
    }
}

}  // namespace
