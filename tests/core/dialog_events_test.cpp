/*
 * Feeds hand-made event records to the dialog event handler and checks what they change in the
 * game state and on the headless platform. The fixture puts a record into the global ui::event,
 * from which the handler takes it, and the tests then read the current player's cells, the
 * dialogs' open flags, the view and the platform's lists of copies, fronts and validations. Those
 * lists grow until they are cleared, so a test empties them just before the event it wants to
 * judge. A dialog has to be marked open before its events count, which is why most tests open one
 * first. Two tests without the fixture cover the scroll step arithmetic and the market's random
 * draws.
 */
#include "dialogs/dialog_events.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "dialogs/command_dialogs.h"
#include "dialogs/controls.h"
#include "dialogs/dialog_table.h"
#include "dialogs/market.h"
#include "draw_record.h"
#include "small_game.h"
#include "state/random.h"
#include "ui/events.h"

namespace {

using display::Dialog;
namespace fire_controls = dialogs::fire_controls;
namespace order_controls = dialogs::order_controls;
namespace status_controls = dialogs::status_controls;
namespace high_score_controls = dialogs::high_score_controls;
namespace options_controls = dialogs::options_controls;
namespace names_controls = dialogs::names_controls;
using state::game;

// Builds records of the shapes the handler meets: a bare main window event, a control notification
// named by id, and a mouse press named by its point.
class DialogEvents : public SmallGame {
  protected:
    // The base set-up comes first because the two players are added to the game it prepares. Row 1
    // is the current player: values written with set_cur are read back from row 1 in the tests.
    void SetUp() override {
        SmallGame::SetUp();
        add_anna_and_bert();
    }
    // HandleDialogEvent takes no argument, so the record has to be in ui::event before the call.
    // Passing by value leaves the caller's record untouched, and a test can send it again.
    void handle(ui::EventRecord e) {
        ui::event = e;
        dialogs::HandleDialogEvent();
    }
    static ui::EventRecord main_event(int kind) {
        ui::EventRecord e;
        e.kind = kind;
        e.window = ui::kMainWindow;
        return e;
    }
    // Names the control by window and id alone; the point and the message keep their defaults.
    static ui::EventRecord notification(Dialog d, int id) {
        ui::EventRecord e;
        e.kind = ui::kControl;
        e.window = display::dialog_window(d);
        e.control_id = id;
        return e;
    }
    // A left press with the scroll kind it became, on a control of a dialog.
    ui::EventRecord press_on(Dialog d, int id, int kind, int thumb = 0) {
        // The control must already exist in the dialog's window, since at() throws for an unknown
        // id. The record leaves control_id at its default, so the bar can be found by the point
        // alone.
        const headless::Window& w = platform.windows[display::dialog_window(d)];
        const ui::Rect& r = w.controls.at(id).rect;
        ui::EventRecord e;
        e.kind = kind;
        e.message = ui::kLeftButtonDown;
        // Control rectangles are relative to their window, so both corners are added, plus 5 to
        // land inside the control. With the fire dialog at (272, 251) and its first bar at (230,
        // 10), the press lies at (507, 266).
        e.point_x = w.rect.x + r.x + 5;
        e.point_y = w.rect.y + r.y + 5;
        e.window = display::dialog_window(d);
        e.scroll_pos = thumb;
        return e;
    }
    void open_fire_dialog() {
        dialogs::OpenCommandDialog(Dialog::Fire);
        const int win = display::dialog_window(Dialog::Fire);
        // The three bars have consecutive ids from kFirstBar. They are 20 high and 30 apart, so a
        // point 5 inside one cannot fall on its neighbour. value_of gives the id of the field that
        // shows a bar's number.
        for (int k = 0; k < 3; ++k) {
            platform.add_control(win, ui::ControlClass::ScrollBar, "", fire_controls::kFirstBar + k,
                                 0, {230, 10 + 30 * k, 160, 20});
            platform.add_control(win, ui::ControlClass::Static, "45",
                                 fire_controls::value_of(fire_controls::kFirstBar + k),
                                 ui::kStyleRight, {410, 10 + 30 * k, 30, 20});
        }
    }
};

// An arrow moves by 1, the trough by 5, and a horizontal thumb sets the value to its own position.
// The vertical kinds leave the value as it is, even with a thumb position of 33.
TEST(ScrollSteps, OnePressOneStep) {
    const struct {
        double value;
        int kind, thumb;
        double stepped;
    } cases[] = {{20, ui::kLineLeft, 0, 19},         {20, ui::kLineRight, 0, 21},
                 {20, ui::kPageLeft, 0, 15},         {20, ui::kPageRight, 0, 25},
                 {20, ui::kThumbHorizontal, 33, 33}, {20, ui::kThumbVertical, 33, 20},
                 {20, ui::kLineUp, 0, 20},           {20, ui::kPageDown, 0, 20}};
    for (const auto& c : cases)
        EXPECT_EQ(dialogs::StepScrollValue(c.value, c.kind, c.thumb), c.stepped) << c.kind;
    // Stepping knows no limits; the clamp is a separate call. 48 + 5 gives 53 and is cut to 50,
    // while 3 - 5 gives -2 and is raised to 1.
    EXPECT_EQ(dialogs::clamp_scroll_value(dialogs::StepScrollValue(48, ui::kPageRight, 0), 1, 50),
              50);
    EXPECT_EQ(dialogs::clamp_scroll_value(dialogs::StepScrollValue(3, ui::kPageLeft, 0), 1, 50), 1);
}

// The ranges differ by bar: charge 1 to 50, elevation 0 to 80, direction 0 to 360. A direction of
// 359 steps to 360 and does not wrap round to 0.
TEST_F(DialogEvents, FireScrollBarsStepTheGunWithinItsRange) {
    open_fire_dialog();
    const struct {
        int id;
        state::Column cell;
        double before;
        int kind, thumb;
        const char* after;
    } cases[] = {
        {fire_controls::kCharge, state::kCharge, 48, ui::kPageRight, 0, "50"},
        {fire_controls::kCharge, state::kCharge, 50, ui::kPageRight, 0, "50"},
        {fire_controls::kCharge, state::kCharge, 3, ui::kPageLeft, 0, "1"},
        {fire_controls::kElevation, state::kElevation, 80, ui::kLineRight, 0, "80"},
        {fire_controls::kElevation, state::kElevation, 0, ui::kLineLeft, 0, "0"},
        {fire_controls::kDirection, state::kDirection, 359, ui::kLineRight, 0, "360"},
        {fire_controls::kDirection, state::kDirection, 180, ui::kThumbHorizontal, 75, "75"},
        {fire_controls::kElevation, state::kElevation, 45, ui::kLineDown, 0, "45"},
    };
    const int win = display::dialog_window(Dialog::Fire);
    for (const auto& c : cases) {
        state::set_cur(c.cell, c.before);
        // Without clearing, a redraw from an earlier direction case would still be in the lists
        // and spoil the checks of the next case.
        platform.clear_ops();
        platform.fronts.clear();
        platform.validated.clear();
        handle(press_on(Dialog::Fire, c.id, c.kind, c.thumb));
        EXPECT_EQ(state::read_text(1, c.cell), c.after) << c.id << " kind " << c.kind;
        EXPECT_EQ(platform.control_text(win, fire_controls::value_of(c.id)), c.after);
        // The cell, the number beside the bar and the thumb have to agree after the step,
        // including the clamped cases where the value did not move.
        EXPECT_EQ(platform.scroll_pos(win, c.id), state::cur(c.cell));
        // Only the direction redraws the aiming line beside the dialog and keeps it on top.
        const bool direction = c.id == fire_controls::kDirection;
        EXPECT_EQ(copied({0, 200, 44, 700}), direction) << c.id;
        // The test for an empty list comes first because back() on an empty vector is undefined.
        const bool on_top = !platform.fronts.empty() && platform.fronts.back() == win;
        EXPECT_EQ(on_top, direction) << c.id;
        EXPECT_EQ(platform.validated,
                  direction ? std::vector<int>{ui::kMainWindow} : std::vector<int>{});
    }
    const headless::Control& charge = platform.windows[win].controls.at(fire_controls::kCharge);
    // The bar itself carries the same range as the clamp, so its thumb cannot show a value that
    // the cell may not hold.
    EXPECT_EQ(charge.low, 1);
    EXPECT_EQ(charge.high, 50);

    // A scroll bar of a dialog that is not open matches nothing.
    ui::EventRecord press = press_on(Dialog::Fire, fire_controls::kCharge, ui::kPageRight);
    // The press was built while the dialog was open, and just the flag is cleared now: the window
    // still exists, so the flag is what decides. A step would have turned 10 into 15.
    game.open.fire = false;
    state::set_cur(state::kCharge, 10);
    handle(press);
    EXPECT_EQ(state::cur(state::kCharge), 10);
}

// A wheel notch or a key on a dialog scroll bar comes as a scroll record without a press, naming
// the bar: each record is one step, an arrow's or the trough's, like a press.
TEST_F(DialogEvents, WheelAndKeysStepTheBarTheRecordNames) {
    open_fire_dialog();
    const int fire = display::dialog_window(Dialog::Fire);
    // Sends a record with no press message. The bar is identified by window and control id
    // together, unlike press_on, which relies on the point.
    auto notch = [&](int win, int id, int kind) {
        ui::EventRecord e;
        e.kind = kind;
        e.window = win;
        e.control_id = id;
        e.point_x = -5000;  // nowhere near the bar: the record names it
        e.point_y = -5000;
        handle(e);
    };
    const struct {
        int id;
        state::Column cell;
        double before;
        int kind;
        const char* after;
    } cases[] = {
        {fire_controls::kElevation, state::kElevation, 45, ui::kLineRight, "46"},
        {fire_controls::kElevation, state::kElevation, 45, ui::kLineLeft, "44"},
        {fire_controls::kDirection, state::kDirection, 180, ui::kPageRight, "185"},
        {fire_controls::kDirection, state::kDirection, 180, ui::kPageLeft, "175"},
        {fire_controls::kCharge, state::kCharge, 50, ui::kLineRight, "50"},
        {fire_controls::kCharge, state::kCharge, 3, ui::kPageLeft, "1"},
        {fire_controls::kElevation, state::kElevation, 45, ui::kLineDown, "45"},
    };
    for (const auto& c : cases) {
        // Sets the three gun settings to known values before the case overwrites one of them, so a
        // step that reaches the wrong bar shows in the loop below.
        state::set_cur(state::kElevation, 45);
        state::set_cur(state::kDirection, 180);
        state::set_cur(state::kCharge, 15);
        state::set_cur(c.cell, c.before);
        notch(fire, c.id, c.kind);
        EXPECT_EQ(state::read_text(1, c.cell), c.after) << c.id << " kind " << c.kind;
        EXPECT_EQ(platform.control_text(fire, fire_controls::value_of(c.id)), c.after);
        EXPECT_EQ(platform.scroll_pos(fire, c.id), state::cur(c.cell));
        // The other settings stay.
        for (const dialogs::GunSetting& g : dialogs::kGunSettings) {
            // These repeat the values set at the start of the case; a change there has to be made
            // here too.
            const double kept = g.id == fire_controls::kElevation   ? 45
                                : g.id == fire_controls::kDirection ? 180
                                                                    : 15;
            if (g.id != c.id) {
                EXPECT_EQ(state::cur(g.cell), kept);
            }
        }
    }
    // Two notches, two steps.
    state::set_cur(state::kElevation, 45);
    notch(fire, fire_controls::kElevation, ui::kLineRight);
    notch(fire, fire_controls::kElevation, ui::kLineRight);
    EXPECT_EQ(state::read_text(1, state::kElevation), "47");

    // The order dialog's bars step their quantities the same way.
    display::CloseCommandDialog(Dialog::Fire);
    dialogs::OpenCommandDialog(Dialog::Order);
    const int order = display::dialog_window(Dialog::Order);
    for (int k = 1; k <= 6; ++k)
        platform.add_control(order, ui::ControlClass::ScrollBar, "", order_controls::bar(k), 0,
                             {240, 20 * k, 80, 20});
    // Index 0 is unused, so that goods 1 to 6 index the array directly; good 2 may reach 40 and
    // good 6 may reach 1239.
    game.market.largest = {0, 599, 40, 40, 3, 4, 1239};
    notch(order, order_controls::bar(2), ui::kPageRight);
    // The quantity of good k is in column 19 + k, so bar 2 writes column 21 and bar 6 column 25. A
    // quantity not yet ordered counts as 0: one trough step gives 5.
    EXPECT_EQ(state::read_text(1, 21), "5");
    notch(order, order_controls::bar(6), ui::kLineRight);
    EXPECT_EQ(state::read_text(1, 25), "1");

    // A bar of a dialog that is not open, or of a window that is none of the dialogs, steps no
    // setting of the gun.
    state::set_cur(state::kElevation, 45);
    // The fire dialog was closed above, so its window number no longer matches an open dialog. The
    // next record has the right control id but the main window's number, which shows that the id
    // alone is not enough.
    notch(fire, fire_controls::kElevation, ui::kLineRight);
    notch(ui::kMainWindow, fire_controls::kElevation, ui::kLineRight);
    EXPECT_EQ(state::cur(state::kElevation), 45);
}

// The upper limit comes from the market of the round and not from a constant. For good 4 a trough
// step from 0 would give 5 but stops at 3; good 2 goes from 39 to exactly 40.
TEST_F(DialogEvents, OrderScrollBarsStayWithinTheRoundsLargestQuantity) {
    dialogs::OpenCommandDialog(Dialog::Order);
    const int win = display::dialog_window(Dialog::Order);
    for (int k = 1; k <= 6; ++k)
        platform.add_control(win, ui::ControlClass::ScrollBar, "", order_controls::bar(k), 0,
                             {240, 20 * k, 80, 20});
    game.market.largest = {0, 599, 40, 40, 3, 4, 1239};
    const struct {
        int k;
        double before;
        int kind, thumb;
        const char* after;
    } cases[] = {
        {4, 0, ui::kPageRight, 0, "3"},
        {4, 0, ui::kLineLeft, 0, "0"},
        {2, 39, ui::kLineRight, 0, "40"},
        {1, 100, ui::kPageLeft, 0, "95"},
        {6, 0, ui::kThumbHorizontal, 700, "700"},
        {5, 2, ui::kLineRight, 0, "3"},
        {3, 7, ui::kLineDown, 0, "7"},
    };
    for (const auto& c : cases) {
        state::set_cur(19 + c.k, c.before);
        handle(press_on(Dialog::Order, order_controls::bar(c.k), c.kind, c.thumb));
        EXPECT_EQ(state::read_text(1, 19 + c.k), c.after) << "good " << c.k << " kind " << c.kind;
        EXPECT_EQ(platform.scroll_pos(win, order_controls::bar(c.k)), state::cur(19 + c.k));
        // The bar's upper end has to follow the market's limit, or its thumb could be dragged past
        // what the clamp accepts.
        EXPECT_EQ(platform.windows[win].controls.at(order_controls::bar(c.k)).high,
                  game.market.largest[c.k]);
    }
}

// Each price and quantity takes its own draw, in the order of the goods: distinct draws show
// which field took which; the lowest and highest draws give the ends of every range.
TEST(Market, DrawsPricesFeeAndLargestQuantitiesInOrder) {
    using Values = std::array<double, 7>;
    // Each result is the lowest value of its range plus the draw. In the first row 7 gives a price
    // of 10 + 7 = 17, and 311 gives a largest quantity of 100 + 311 = 411. Slot 0 stays 0 in both
    // arrays.
    const struct {
        std::vector<int> draws;
        Values price, largest;
    } cases[] = {
        {{7, 21, 33, 104, 256, 2, 311, 17, 29, 5, 3, 1000},
         {0, 17, 51, 83, 254, 656, 6},
         {0, 411, 18, 30, 6, 4, 1040}},
        {{1, 2, 3, 4, 5, 0, 6, 7, 8, 1, 2, 9},
         {0, 11, 32, 53, 154, 405, 4},
         {0, 106, 8, 9, 2, 3, 49}},
        {{0, 0, 0, 0, 0, 0, 499, 39, 39, 5, 3, 1199},
         {0, 10, 30, 50, 150, 400, 4},
         {0, 599, 40, 40, 6, 4, 1239}},
        {{9, 49, 49, 199, 499, 2, 0, 0, 0, 0, 0, 0},
         {0, 19, 79, 99, 349, 899, 6},
         {0, 100, 1, 1, 1, 1, 40}},
    };
    // A named object lives to the end of the test; a temporary would be destroyed at the end of
    // this statement.
    const DrawRecord draw_record;
    for (const auto& c : cases) {
        // There is no fixture here, so each case resets the game, the script and the list of draws
        // itself. Left-over script values would shift the following draws to the wrong goods.
        state::game = state::Game{};
        state::clear_random_script();
        state::script_random(c.draws);
        state::clear_random_draws();
        dialogs::RollMarket();
        // The six prices, then the six largest quantities, each from its own range.
        EXPECT_EQ(state::random_draws(),
                  (std::vector<int>{10, 50, 50, 200, 500, 3, 500, 40, 40, 6, 4, 1200}));
        const state::Market& m = state::game.market;
        EXPECT_EQ(m.price, c.price) << "draws from " << c.draws[0];
        // The fee is the same in the four cases although the draws differ: none of the twelve
        // ranges belongs to it.
        EXPECT_EQ(m.fee, 1000);
        EXPECT_EQ(m.largest, c.largest) << "draws from " << c.draws[0];
        // A marker value behind the twelve draws: it has to be the next number handed out. It lies
        // within the range asked for, 0 to 99999.
        state::script_random({12345});
        EXPECT_EQ(state::Random(100000), 12345) << "twelve draws, no more";
    }
    // The script is shared state that outlives this test.
    state::clear_random_script();
}

TEST_F(DialogEvents, TheTableGivesEachDialogItsLook) {
    const struct {
        Dialog d;
        const char* caption;
        // A corner cannot be worked out from the size alone. The fire dialog starts 228 left of
        // and 99 above the client's middle (500, 350), although half its size is 228.5 by 97.5.
        ui::Rect rect;  // on a client of 1000 x 700
        int font_height;
        ui::Color background;
    } cases[] = {
        {Dialog::Order, "Materialestellung aufgeben", {267, 179, 465, 341}, 13, {192, 192, 192}},
        {Dialog::Fire, "Geschütz abfeuern", {272, 251, 457, 195}, 19, {192, 0, 0}},
        {Dialog::Status, "Zustandsinformationen", {345, 184, 311, 333}, 19, {0, 192, 0}},
        {Dialog::HighScore, "Die Highscoreliste", {225, 163, 551, 374}, 13, {255, 255, 192}},
        {Dialog::PlayerNames, "Spielernamen", {416, 210, 166, 280}, 13, {192, 192, 192}},
        {Dialog::Options, "Optionen", {412, 228, 178, 245}, 19, {255, 0, 0}},
    };
    for (const auto& c : cases) {
        dialogs::OpenCommandDialog(c.d);
        const headless::Window& w = platform.windows[display::dialog_window(c.d)];
        EXPECT_EQ(w.title, c.caption);
        EXPECT_EQ(w.rect.x, c.rect.x) << c.caption;
        EXPECT_EQ(w.rect.y, c.rect.y) << c.caption;
        EXPECT_EQ(w.rect.w, c.rect.w) << c.caption;
        EXPECT_EQ(w.rect.h, c.rect.h) << c.caption;
        EXPECT_EQ(w.font, "Times New Roman");
        EXPECT_EQ(w.font_height, c.font_height) << c.caption;
        EXPECT_EQ(w.background, c.background) << c.caption;
        EXPECT_TRUE(w.visible);
        EXPECT_TRUE(display::open_flag(c.d));
        // Opening a dialog disables the main window, which makes it modal; the close below has to
        // undo that as well as clear the flag.
        EXPECT_FALSE(platform.window_enabled(ui::kMainWindow));

        // Cleared so that the copy found afterwards is the repaint made by closing, not one from
        // opening.
        platform.clear_ops();
        display::CloseCommandDialog(c.d);
        EXPECT_FALSE(platform.window_exists(display::dialog_window(c.d)));
        EXPECT_FALSE(display::open_flag(c.d));
        EXPECT_TRUE(platform.window_enabled(ui::kMainWindow));
        EXPECT_TRUE(copied({0, 0, 1000, 700}));
    }
}

TEST_F(DialogEvents, TheProgramFunctionDialogSitsOnTheTitleScreen) {
    platform.open_window(ui::kTitleWindow, ui::WindowStyle::Title, "", {0, 0, 565, 475});
    // The position follows these two fields and not the title window's own 565 by 475: the middle
    // is (400, 300), which puts the dialog at (222, 175).
    game.title_screen_w = 800;
    game.title_screen_h = 600;
    dialogs::OpenCommandDialog(Dialog::ProgramFunction);
    const headless::Window& w = platform.windows[display::dialog_window(Dialog::ProgramFunction)];
    EXPECT_EQ(w.title, "Programmfunktionseinstellung");
    EXPECT_EQ(w.rect.x, 400 - 178);
    EXPECT_EQ(w.rect.y, 300 - 125);
    // Here the title window is the one that is disabled, and the main window stays enabled.
    EXPECT_FALSE(platform.window_enabled(ui::kTitleWindow));
    EXPECT_TRUE(platform.window_enabled(ui::kMainWindow));
}

// An id without a meaning leaves the status and high score dialogs open, as 304 and 302 show,
// whereas the options dialog closes even on 999.
TEST_F(DialogEvents, ButtonsThatOnlyCloseTheirDialog) {
    const struct {
        Dialog d;
        int id;
        bool closes;
    } cases[] = {
        {Dialog::Status, status_controls::kOk, true},
        {Dialog::Status, status_controls::kCancel, true},
        {Dialog::Status, status_controls::kRepair, true},
        {Dialog::Status, 304, false},
        {Dialog::HighScore, high_score_controls::kOk, true},
        {Dialog::HighScore, 302, false},
        {Dialog::Fire, fire_controls::kCancel, true},
        {Dialog::Fire, fire_controls::kMine, true},
        {Dialog::Options, options_controls::kCancel, true},
        {Dialog::Options, options_controls::kDeletePlayer, true},
        {Dialog::Options, 999, true},
    };
    for (const auto& c : cases) {
        dialogs::OpenCommandDialog(c.d);
        handle(notification(c.d, c.id));
        EXPECT_EQ(display::open_flag(c.d), !c.closes) << int(c.d) << " " << c.id;
        EXPECT_EQ(platform.window_exists(display::dialog_window(c.d)), !c.closes);
        // A dialog that stayed open is closed by hand, so the next case does not start with it
        // open and the main window disabled.
        if (!c.closes) display::CloseCommandDialog(c.d);
    }
    // A notification of a dialog that is not open is ignored.
    handle(notification(Dialog::Status, status_controls::kOk));
    EXPECT_FALSE(game.open.status);
}

// The cleared flag is the signal that the entry is finished. The window stays and the main window
// stays disabled, so code waiting for the flag can still use the dialog.
TEST_F(DialogEvents, WeiterOnlyClearsTheFlagOfTheNamesDialog) {
    dialogs::OpenCommandDialog(Dialog::PlayerNames);
    handle(notification(Dialog::PlayerNames, names_controls::kNext));
    EXPECT_FALSE(game.open.player_names);
    EXPECT_TRUE(platform.window_exists(display::dialog_window(Dialog::PlayerNames)));
    EXPECT_FALSE(platform.window_enabled(ui::kMainWindow));
}

// The map is repainted beneath the fire dialog, which comes back to the front; every other
// open dialog holds the repaint off.
TEST_F(DialogEvents, MainWindowRepaintWaitsForEveryDialogButTheFire) {
    ui::EventRecord paint = main_event(ui::kRepaint);
    paint.rect = {100, 50, 200, 120};
    const struct {
        const char* what;
        std::vector<Dialog> open;
        bool repaints;
    } cases[] = {
        {"none", {}, true},
        {"order", {Dialog::Order}, false},
        {"fire", {Dialog::Fire}, true},
        {"status", {Dialog::Status}, false},
        {"high scores", {Dialog::HighScore}, false},
        {"program functions", {Dialog::ProgramFunction}, false},
        {"player names", {Dialog::PlayerNames}, false},
        {"options", {Dialog::Options}, false},
        {"fire and options", {Dialog::Fire, Dialog::Options}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The flags are set directly and no dialog is opened, so the repaint decision is tested on
        // the flags alone. The last case shows that the fire dialog's exception fails as soon as
        // another dialog is open beside it.
        game.open = {};
        bool fire = false;
        for (Dialog d : c.open) {
            display::open_flag(d) = true;
            fire |= d == Dialog::Fire;
        }
        platform.clear_ops();
        platform.fronts.clear();
        platform.validated.clear();
        handle(paint);
        if (!c.repaints) {
            EXPECT_TRUE(platform.copies.empty());
            EXPECT_TRUE(platform.fronts.empty());
            EXPECT_TRUE(platform.validated.empty());
            continue;
        }
        ASSERT_EQ(platform.copies.size(), 1u);
        EXPECT_TRUE(copied({100, 50, 200, 120}));
        if (fire) {
            ASSERT_FALSE(platform.fronts.empty());
            EXPECT_EQ(platform.fronts.back(), display::dialog_window(Dialog::Fire));
            EXPECT_EQ(platform.validated, std::vector<int>{ui::kMainWindow});
        } else {
            // Counts just the fire dialog's window, so bringing some other window to the front
            // would not fail this check.
            EXPECT_EQ(std::count(platform.fronts.begin(), platform.fronts.end(),
                                 display::dialog_window(Dialog::Fire)),
                      0);
            EXPECT_TRUE(platform.validated.empty());
        }
    }
    game.open = {};
}

TEST_F(DialogEvents, ASizeChangeLaysOutTheView) {
    for (int kind : {ui::kMinimised, ui::kMaximised, ui::kResized}) {
        // Goes back to the larger layout for each kind; otherwise the second and third kinds would
        // pass on the values left by the first.
        resize(1000, 700);
        // Writes the client size straight into the platform, so that the event is what makes the
        // view follow. The view comes out 44 narrower and 20 lower than the client: 600 by 400.
        platform.windows[ui::kMainWindow].client = {644, 420};
        platform.clear_ops();
        handle(main_event(kind));
        EXPECT_EQ(game.view.width, 600);
        EXPECT_EQ(game.view.height, 400);
        EXPECT_EQ(game.view.hp_last, 3);
        EXPECT_EQ(game.view.vp_last, 3);
        EXPECT_EQ(game.view.right, 600);
        EXPECT_EQ(game.view.bottom, 400);
        EXPECT_TRUE(copied({0, 0, 644, 420}));
    }
    // A layout keeps the scroll position. One step right of the start moves the origin by 300, so
    // the right edge is 300 + 600 = 900, and hp_last moves along from 3 to 4.
    game.view.hp = 2;
    handle(main_event(ui::kResized));
    EXPECT_EQ(game.view.origin_x, 300);
    EXPECT_EQ(game.view.right, 900);
    EXPECT_EQ(game.view.hp_last, 4);
}

// Both positions start at 1 and take one step. The vertical kinds, which the dialogs' bars ignore,
// count here: the record's window decides what a scroll kind means.
TEST_F(DialogEvents, MainWindowScrollBarsMoveTheView) {
    handle(main_event(ui::kLineRight));
    EXPECT_EQ(game.view.hp, 2);
    handle(main_event(ui::kLineDown));
    EXPECT_EQ(game.view.vp, 2);
}

TEST_F(DialogEvents, TheCloseRequestEndsTheProgram) {
    EXPECT_THROW(handle(main_event(ui::kCloseAsked)), ui::ProgramEnd);
    // The same kind with the window of a dialog that is not open must not end the program.
    ui::EventRecord other = main_event(ui::kCloseAsked);
    other.window = display::dialog_window(Dialog::Status);
    EXPECT_NO_THROW(handle(other));
}

// The title window and the dialogs of game setup end the program on a close request, as the
// main window does; a player who started the game by mistake need not begin one to quit.
TEST_F(DialogEvents, CloseRequestsOfTheTitleAndTheSetUpDialogsEndTheProgram) {
    // The variable hides the namespace of the same name, but lookup before :: ignores variables,
    // so ui::EventRecord in the lambda still means the namespace.
    ui::Services& ui = ui::services();
    auto close_request = [&](int win) {
        ui::EventRecord e;
        e.kind = ui::kCloseAsked;
        e.window = win;
        handle(e);
    };
    const int names = display::dialog_window(Dialog::PlayerNames);
    const int functions = display::dialog_window(Dialog::ProgramFunction);
    ui.open_window(ui::kTitleWindow, ui::WindowStyle::Title, "", {0, 0, 565, 475});
    EXPECT_THROW(close_request(ui::kTitleWindow), ui::ProgramEnd);
    dialogs::OpenCommandDialog(Dialog::ProgramFunction);
    EXPECT_THROW(close_request(functions), ui::ProgramEnd);
    // Switches from one set-up dialog to the other by flags alone, while the title window stays
    // open.
    game.open.program_function = false;
    game.open.player_names = true;
    EXPECT_THROW(close_request(names), ui::ProgramEnd);

    // A player who joins during the game: closing the names dialog ends its wait as "Weiter".
    ui.close_window(ui::kTitleWindow);
    game.open.player_names = true;
    EXPECT_NO_THROW(close_request(names));
    EXPECT_FALSE(game.open.player_names);

    // The close request of a dialog that is not open, or of a command dialog, ends nothing.
    EXPECT_NO_THROW(close_request(functions));
    EXPECT_NO_THROW(close_request(names));
    dialogs::OpenCommandDialog(Dialog::Options);
    EXPECT_NO_THROW(close_request(display::dialog_window(Dialog::Options)));
    EXPECT_TRUE(game.open.options);
}

// Records that name no dialog, no control or no window the game knows change nothing.
TEST_F(DialogEvents, StrangeRecordsAreIgnored) {
    // An open dialog gives a wrongly matched record something to close, which the loop would then
    // see.
    dialogs::OpenCommandDialog(Dialog::Status);
    ui::EventRecord strange[6];
    strange[0] = notification(Dialog::Status, -7);
    // 1 << 30 is the largest power of two that a 32-bit int holds, so the id is far out of range
    // without overflowing.
    strange[1] = notification(Dialog::Status, 1 << 30);
    strange[2].kind = ui::kControl;
    strange[2].window = 9999;
    // A valid button id on an unknown window: the id must not be matched without its window.
    strange[2].control_id = status_controls::kOk;
    strange[3].kind = ui::kRepaint;
    strange[3].window = -3;
    strange[4].kind = 99;
    strange[4].window = ui::kMainWindow;
    // A press with a thumb kind in the open dialog, but at a point far outside any control, so the
    // search for a bar has to come back empty.
    strange[5].kind = ui::kThumbHorizontal;
    strange[5].message = ui::kLeftButtonDown;
    strange[5].point_x = -100000;
    strange[5].point_y = 1 << 30;
    strange[5].window = display::dialog_window(Dialog::Status);
    for (const ui::EventRecord& e : strange) {
        platform.clear_ops();
        handle(e);
        EXPECT_TRUE(game.open.status) << e.kind << " " << e.window << " " << e.control_id;
        EXPECT_TRUE(platform.copies.empty()) << e.kind << " " << e.window;
    }
    EXPECT_EQ(game.view.hp, 1);
}

// Taking the picture away needs a repaint of the whole window, here 1000 by 700, because the
// picture covered part of the map.
TEST_F(DialogEvents, ALeftPressEndsAPictureMessage) {
    game.picture_message_shown = true;
    ui::EventRecord e = main_event(ui::kPress);
    e.message = ui::kLeftButtonDown;
    e.point_x = 300;
    e.point_y = 300;
    platform.clear_ops();
    handle(e);
    EXPECT_FALSE(game.picture_message_shown);
    EXPECT_TRUE(copied({0, 0, 1000, 700}));

    // A right press does not.
    game.picture_message_shown = true;
    // The kind stays kPress, so the message alone separates the two buttons. The flag had to be
    // set again because the left press cleared it.
    e.message = 0x204;
    handle(e);
    EXPECT_TRUE(game.picture_message_shown);
}

}  // namespace
