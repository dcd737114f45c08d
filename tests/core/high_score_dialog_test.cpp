/*
 * Drives the high-score dialog through a headless platform, which records windows and controls so
 * that tests can read them back. The fixture fills the player table and the list of best results
 * in the shared game state. Each test then opens the dialog, by a click on the command bar or by a
 * direct call, and compares the recorded window with that state. Closing goes through the event
 * queue, so a queued click takes effect only once the pending events are handled.
 */
#include "dialogs/high_score_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "dialogs/controls.h"
#include "dialogs/dialog_events.h"
#include "small_game.h"
#include "ui/events.h"

namespace {

using state::game;

constexpr int kWin = display::dialog_window(display::Dialog::HighScore);

// Anna (10 points), Bert (0) and Carl (25); Max holds the best result of all times.
class HighScoreDialog : public SmallGame {
  protected:
    void SetUp() override {
        SmallGame::SetUp();
        add_anna_and_bert();
        add_player("Carl", 200, 100);
        state::write_text(1, state::kPoints, "10");
        state::write_text(3, state::kPoints, "25");
        game.high_scores[1] = {"Max", 1234};
        // Anna has 99.5 here but 10 in the running game, so a list filled from the wrong source
        // shows up; the half point also catches rounding.
        game.high_scores[2] = {"Anna", 99.5};
    }
    const headless::Control& control(int id) { return platform.windows[kWin].controls[id]; }
};

TEST_F(HighScoreDialog, ButtonSixShowsBothLists) {
    turns::command_bar_click(20, 230);
    EXPECT_TRUE(game.open.high_score);
    EXPECT_FALSE(platform.window_enabled(ui::kMainWindow));
    const headless::Window& w = platform.windows[kWin];
    EXPECT_EQ(w.title, "Die Highscoreliste");
    // Centred on (500, 350): half of 551 x 374, rounded down, is 275 x 187, which puts the corner
    // at (225, 163).
    EXPECT_EQ(w.rect.x, 500 - 275);
    EXPECT_EQ(w.rect.y, 350 - 187);
    EXPECT_EQ(w.rect.w, 551);
    EXPECT_EQ(w.rect.h, 374);
    EXPECT_EQ(w.background, (ui::Color{255, 255, 192}));
    EXPECT_TRUE(w.visible);

    const struct {
        int id;
        ui::ControlClass cls;
        const char* text;  // nullptr: one of the lists
        ui::Rect rect;
    } controls[] = {
        {102, ui::ControlClass::Static, "Spieler des laufenden Spiels", {10, 20, 250, 30}},
        {103,
         ui::ControlClass::Static,
         "Die absolut besten Panzerführer aller Zeiten",
         {280, 20, 250, 30}},
        {100, ui::ControlClass::Edit, nullptr, {10, 60, 250, 220}},
        {101, ui::ControlClass::Edit, nullptr, {280, 60, 250, 220}},
        {dialogs::high_score_controls::kOk, ui::ControlClass::Button, "Ok", {470, 300, 64, 32}},
    };
    // The equal count, together with the lookup of each id below, rules out both missing and extra
    // controls.
    EXPECT_EQ(w.controls.size(), std::size(controls));
    for (const auto& c : controls) {
        // Has to stop the test on a missing id, since at() in the next line would throw.
        ASSERT_TRUE(w.controls.count(c.id)) << c.id;
        const headless::Control& k = w.controls.at(c.id);
        EXPECT_EQ(k.cls, c.cls) << c.id;
        if (c.text) {
            EXPECT_EQ(k.text, c.text) << c.id;
        }
        EXPECT_EQ(k.rect.x, c.rect.x) << c.id;
        EXPECT_EQ(k.rect.y, c.rect.y) << c.id;
        EXPECT_EQ(k.rect.w, c.rect.w) << c.id;
        EXPECT_EQ(k.rect.h, c.rect.h) << c.id;
        if (c.cls == ui::ControlClass::Static) {
            // Styles are bit masks, so only the named bit is tested and others may be set too.
            EXPECT_TRUE(k.style & ui::kStyleCentre) << c.id;
        }
        if (c.cls == ui::ControlClass::Edit) {
            EXPECT_TRUE(k.style & ui::kStyleMultiLine) << c.id;
            EXPECT_TRUE(k.style & ui::kStyleBorder) << c.id;
        }
    }
}

TEST_F(HighScoreDialog, TheBestListHasFiftyLinesAndTheGameListOneLinePerPlayer) {
    dialogs::OpenHighScoreDialog();
    std::string best = "1.  1234 Punkte - Max\r\n2.  99.5 Punkte - Anna\r\n";
    // Unused ranks still get a line, with 0 points and an empty name, so the blank after the dash
    // ends the text before CR LF.
    for (int i = 3; i <= 50; ++i) best += std::to_string(i) + ".  0 Punkte - \r\n";
    EXPECT_EQ(control(101).text, best);
    // In table order, not by points.
    EXPECT_EQ(control(100).text, "Anna  10\r\nBert  0\r\nCarl  25\r\n");
}

TEST_F(HighScoreDialog, OkClosesAndChangesNothing) {
    dialogs::OpenHighScoreDialog();
    // Whatever is typed into a list is never read.
    platform.set_control_text(kWin, 101, "1.  99999 Punkte - Ich");
    // The click on Ok is built by hand and needs both the window and the control id to name its
    // target.
    ui::EventRecord ok;
    ok.kind = ui::kControl;
    ok.window = kWin;
    ok.control_id = dialogs::high_score_controls::kOk;
    platform.events.push_back(ok);
    ui::handle_pending_events();
    EXPECT_FALSE(game.open.high_score);
    EXPECT_FALSE(platform.window_exists(kWin));
    EXPECT_TRUE(platform.window_enabled(ui::kMainWindow));
    // Rank 1 would read "Ich" with 99999 points if closing took over the typed text.
    EXPECT_EQ(game.high_scores[1].name, "Max");
    EXPECT_EQ(game.high_scores[1].points, 1234);
    EXPECT_EQ(state::read_text(3, state::kPoints), "25");
}

}  // namespace
