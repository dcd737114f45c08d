#include "dialogs/dialog_events.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "dialogs/command_dialogs.h"
#include "dialogs/dialog_table.h"
#include "dialogs/market.h"
#include "draw_record.h"
#include "small_game.h"
#include "state/random.h"
#include "ui/events.h"

namespace {

using display::Dialog;
using state::game;

class DialogEvents : public SmallGame {
  protected:
    void SetUp() override {
        SmallGame::SetUp();
        add_anna_and_bert();
    }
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
    static ui::EventRecord notification(Dialog d, int id) {
        ui::EventRecord e;
        e.kind = 30;
        e.window = display::dialog_window(d);
        e.control_id = id;
        return e;
    }
    // A left press with the scroll kind it became, on a control of a dialog.
    ui::EventRecord press_on(Dialog d, int id, int kind, int thumb = 0) {
        const headless::Window& w = platform.windows[display::dialog_window(d)];
        const ui::Rect& r = w.controls.at(id).rect;
        ui::EventRecord e;
        e.kind = kind;
        e.message = ui::kLeftButtonDown;
        e.point_x = w.rect.x + r.x + 5;
        e.point_y = w.rect.y + r.y + 5;
        e.window = display::dialog_window(d);
        e.scroll_pos = thumb;
        return e;
    }
    void open_fire_dialog() {
        dialogs::OpenCommandDialog(Dialog::Fire);
        const int win = display::dialog_window(Dialog::Fire);
        for (int k = 0; k < 3; ++k) {
            platform.add_control(win, ui::ControlClass::ScrollBar, "", 401 + k, 0,
                                 {230, 10 + 30 * k, 160, 20});
            platform.add_control(win, ui::ControlClass::Static, "45", 112 + k, ui::kStyleRight,
                                 {410, 10 + 30 * k, 30, 20});
        }
    }
};

TEST(ScrollSteps, OnePressOneStep) {
    const struct {
        double value;
        int kind, thumb;
        double stepped;
    } cases[] = {{20, 9, 0, 19},   {20, 10, 0, 21},  {20, 13, 0, 15}, {20, 14, 0, 25},
                 {20, 16, 33, 33}, {20, 15, 33, 20}, {20, 7, 0, 20},  {20, 12, 0, 20}};
    for (const auto& c : cases)
        EXPECT_EQ(dialogs::StepScrollValue(c.value, c.kind, c.thumb), c.stepped) << c.kind;
    EXPECT_EQ(dialogs::clamp_scroll_value(dialogs::StepScrollValue(48, 14, 0), 1, 50), 50);
    EXPECT_EQ(dialogs::clamp_scroll_value(dialogs::StepScrollValue(3, 13, 0), 1, 50), 1);
}

TEST_F(DialogEvents, FireScrollBarsStepTheGunWithinItsRange) {
    open_fire_dialog();
    const struct {
        int id;
        state::Column cell;
        double before;
        int kind, thumb;
        const char* after;
    } cases[] = {
        {403, state::kCharge, 48, 14, 0, "50"},      {403, state::kCharge, 50, 14, 0, "50"},
        {403, state::kCharge, 3, 13, 0, "1"},        {401, state::kElevation, 80, 10, 0, "80"},
        {401, state::kElevation, 0, 9, 0, "0"},      {402, state::kDirection, 359, 10, 0, "360"},
        {402, state::kDirection, 180, 16, 75, "75"}, {401, state::kElevation, 45, 8, 0, "45"},
    };
    const int win = display::dialog_window(Dialog::Fire);
    for (const auto& c : cases) {
        state::set_cur(c.cell, c.before);
        platform.clear_ops();
        platform.fronts.clear();
        platform.validated.clear();
        handle(press_on(Dialog::Fire, c.id, c.kind, c.thumb));
        EXPECT_EQ(state::read_text(1, c.cell), c.after) << c.id << " kind " << c.kind;
        EXPECT_EQ(platform.control_text(win, 112 + c.id - 401), c.after);
        EXPECT_EQ(platform.scroll_pos(win, c.id), state::cur(c.cell));
        // Only the direction redraws the aiming line beside the dialog and keeps it on top.
        const bool direction = c.id == 402;
        EXPECT_EQ(copied({0, 200, 44, 700}), direction) << c.id;
        const bool on_top = !platform.fronts.empty() && platform.fronts.back() == win;
        EXPECT_EQ(on_top, direction) << c.id;
        EXPECT_EQ(platform.validated,
                  direction ? std::vector<int>{ui::kMainWindow} : std::vector<int>{});
    }
    const headless::Control& charge = platform.windows[win].controls.at(403);
    EXPECT_EQ(charge.low, 1);
    EXPECT_EQ(charge.high, 50);

    // A scroll bar of a dialog that is not open matches nothing.
    ui::EventRecord press = press_on(Dialog::Fire, 403, 14);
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
        {401, state::kElevation, 45, 10, "46"},   {401, state::kElevation, 45, 9, "44"},
        {402, state::kDirection, 180, 14, "185"}, {402, state::kDirection, 180, 13, "175"},
        {403, state::kCharge, 50, 10, "50"},      {403, state::kCharge, 3, 13, "1"},
        {401, state::kElevation, 45, 8, "45"},
    };
    for (const auto& c : cases) {
        state::set_cur(state::kElevation, 45);
        state::set_cur(state::kDirection, 180);
        state::set_cur(state::kCharge, 15);
        state::set_cur(c.cell, c.before);
        notch(fire, c.id, c.kind);
        EXPECT_EQ(state::read_text(1, c.cell), c.after) << c.id << " kind " << c.kind;
        EXPECT_EQ(platform.control_text(fire, 112 + c.id - 401), c.after);
        EXPECT_EQ(platform.scroll_pos(fire, c.id), state::cur(c.cell));
        // The other settings stay.
        for (const dialogs::GunSetting& g : dialogs::kGunSettings) {
            const double kept = g.id == 401 ? 45 : g.id == 402 ? 180 : 15;
            if (g.id != c.id) {
                EXPECT_EQ(state::cur(g.cell), kept);
            }
        }
    }
    // Two notches, two steps.
    state::set_cur(state::kElevation, 45);
    notch(fire, 401, 10);
    notch(fire, 401, 10);
    EXPECT_EQ(state::read_text(1, state::kElevation), "47");

    // The order dialog's bars step their quantities the same way.
    display::CloseCommandDialog(Dialog::Fire);
    dialogs::OpenCommandDialog(Dialog::Order);
    const int order = display::dialog_window(Dialog::Order);
    for (int k = 1; k <= 6; ++k)
        platform.add_control(order, ui::ControlClass::ScrollBar, "", 400 + k, 0,
                             {240, 20 * k, 80, 20});
    game.market.largest = {0, 599, 40, 40, 3, 4, 1239};
    notch(order, 402, 14);
    EXPECT_EQ(state::read_text(1, 21), "5");
    notch(order, 406, 10);
    EXPECT_EQ(state::read_text(1, 25), "1");

    // A bar of a dialog that is not open, or of a window that is none of the dialogs, steps no
    // setting of the gun.
    state::set_cur(state::kElevation, 45);
    notch(fire, 401, 10);
    notch(ui::kMainWindow, 401, 10);
    EXPECT_EQ(state::cur(state::kElevation), 45);
}

TEST_F(DialogEvents, OrderScrollBarsStayWithinTheRoundsLargestQuantity) {
    dialogs::OpenCommandDialog(Dialog::Order);
    const int win = display::dialog_window(Dialog::Order);
    for (int k = 1; k <= 6; ++k)
        platform.add_control(win, ui::ControlClass::ScrollBar, "", 400 + k, 0,
                             {240, 20 * k, 80, 20});
    game.market.largest = {0, 599, 40, 40, 3, 4, 1239};
    const struct {
        int k;
        double before;
        int kind, thumb;
        const char* after;
    } cases[] = {
        {4, 0, 14, 0, "3"},     {4, 0, 9, 0, "0"},  {2, 39, 10, 0, "40"}, {1, 100, 13, 0, "95"},
        {6, 0, 16, 700, "700"}, {5, 2, 10, 0, "3"}, {3, 7, 8, 0, "7"},
    };
    for (const auto& c : cases) {
        state::set_cur(19 + c.k, c.before);
        handle(press_on(Dialog::Order, 400 + c.k, c.kind, c.thumb));
        EXPECT_EQ(state::read_text(1, 19 + c.k), c.after) << "good " << c.k << " kind " << c.kind;
        EXPECT_EQ(platform.scroll_pos(win, 400 + c.k), state::cur(19 + c.k));
        EXPECT_EQ(platform.windows[win].controls.at(400 + c.k).high, game.market.largest[c.k]);
    }
}

// Each price and quantity takes its own draw, in the order of the goods: distinct draws show
// which field took which; the lowest and highest draws give the ends of every range.
TEST(Market, DrawsPricesFeeAndLargestQuantitiesInOrder) {
    using Values = std::array<double, 7>;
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
    const DrawRecord draw_record;
    for (const auto& c : cases) {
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
        EXPECT_EQ(m.fee, 1000);
        EXPECT_EQ(m.largest, c.largest) << "draws from " << c.draws[0];
        state::script_random({12345});
        EXPECT_EQ(state::Random(100000), 12345) << "twelve draws, no more";
    }
    state::clear_random_script();
}

TEST_F(DialogEvents, TheTableGivesEachDialogItsLook) {
    const struct {
        Dialog d;
        const char* caption;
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
        EXPECT_FALSE(platform.window_enabled(ui::kMainWindow));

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
    game.title_screen_w = 800;
    game.title_screen_h = 600;
    dialogs::OpenCommandDialog(Dialog::ProgramFunction);
    const headless::Window& w = platform.windows[display::dialog_window(Dialog::ProgramFunction)];
    EXPECT_EQ(w.title, "Programmfunktionseinstellung");
    EXPECT_EQ(w.rect.x, 400 - 178);
    EXPECT_EQ(w.rect.y, 300 - 125);
    EXPECT_FALSE(platform.window_enabled(ui::kTitleWindow));
    EXPECT_TRUE(platform.window_enabled(ui::kMainWindow));
}

TEST_F(DialogEvents, ButtonsThatOnlyCloseTheirDialog) {
    const struct {
        Dialog d;
        int id;
        bool closes;
    } cases[] = {
        {Dialog::Status, 301, true},    {Dialog::Status, 302, true},
        {Dialog::Status, 303, true},    {Dialog::Status, 304, false},
        {Dialog::HighScore, 301, true}, {Dialog::HighScore, 302, false},
        {Dialog::Fire, 302, true},      {Dialog::Fire, 303, true},
        {Dialog::Options, 305, true},   {Dialog::Options, 301, true},
        {Dialog::Options, 999, true},
    };
    for (const auto& c : cases) {
        dialogs::OpenCommandDialog(c.d);
        handle(notification(c.d, c.id));
        EXPECT_EQ(display::open_flag(c.d), !c.closes) << int(c.d) << " " << c.id;
        EXPECT_EQ(platform.window_exists(display::dialog_window(c.d)), !c.closes);
        if (!c.closes) display::CloseCommandDialog(c.d);
    }
    // A notification of a dialog that is not open is ignored.
    handle(notification(Dialog::Status, 301));
    EXPECT_FALSE(game.open.status);
}

TEST_F(DialogEvents, WeiterOnlyClearsTheFlagOfTheNamesDialog) {
    dialogs::OpenCommandDialog(Dialog::PlayerNames);
    handle(notification(Dialog::PlayerNames, 301));
    EXPECT_FALSE(game.open.player_names);
    EXPECT_TRUE(platform.window_exists(display::dialog_window(Dialog::PlayerNames)));
    EXPECT_FALSE(platform.window_enabled(ui::kMainWindow));
}

// The map is repainted beneath the fire dialog, which comes back to the front; every other
// open dialog holds the repaint off.
TEST_F(DialogEvents, MainWindowRepaintWaitsForEveryDialogButTheFire) {
    ui::EventRecord paint = main_event(21);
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
            EXPECT_EQ(std::count(platform.fronts.begin(), platform.fronts.end(),
                                 display::dialog_window(Dialog::Fire)),
                      0);
            EXPECT_TRUE(platform.validated.empty());
        }
    }
    game.open = {};
}

TEST_F(DialogEvents, ASizeChangeLaysOutTheView) {
    for (int kind : {5, 6, 18}) {
        resize(1000, 700);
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
    game.view.hp = 2;
    handle(main_event(18));
    EXPECT_EQ(game.view.origin_x, 300);
    EXPECT_EQ(game.view.right, 900);
    EXPECT_EQ(game.view.hp_last, 4);
}

TEST_F(DialogEvents, MainWindowScrollBarsMoveTheView) {
    handle(main_event(10));
    EXPECT_EQ(game.view.hp, 2);
    handle(main_event(8));
    EXPECT_EQ(game.view.vp, 2);
}

TEST_F(DialogEvents, TheCloseRequestEndsTheProgram) {
    EXPECT_THROW(handle(main_event(4)), ui::ProgramEnd);
    ui::EventRecord other = main_event(4);
    other.window = display::dialog_window(Dialog::Status);
    EXPECT_NO_THROW(handle(other));
}

// The title window and the dialogs of game setup end the program on a close request, as the
// main window does; a player who started the game by mistake need not begin one to quit.
TEST_F(DialogEvents, CloseRequestsOfTheTitleAndTheSetUpDialogsEndTheProgram) {
    ui::Services& ui = ui::services();
    auto close_request = [&](int win) {
        ui::EventRecord e;
        e.kind = 4;
        e.window = win;
        handle(e);
    };
    const int names = display::dialog_window(Dialog::PlayerNames);
    const int functions = display::dialog_window(Dialog::ProgramFunction);
    ui.open_window(ui::kTitleWindow, ui::WindowStyle::Title, "", {0, 0, 565, 475});
    EXPECT_THROW(close_request(ui::kTitleWindow), ui::ProgramEnd);
    dialogs::OpenCommandDialog(Dialog::ProgramFunction);
    EXPECT_THROW(close_request(functions), ui::ProgramEnd);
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
    dialogs::OpenCommandDialog(Dialog::Status);
    ui::EventRecord strange[6];
    strange[0] = notification(Dialog::Status, -7);
    strange[1] = notification(Dialog::Status, 1 << 30);
    strange[2].kind = 30;
    strange[2].window = 9999;
    strange[2].control_id = 301;
    strange[3].kind = 21;
    strange[3].window = -3;
    strange[4].kind = 99;
    strange[4].window = ui::kMainWindow;
    strange[5].kind = 16;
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

TEST_F(DialogEvents, ALeftPressEndsAPictureMessage) {
    game.picture_message_shown = true;
    ui::EventRecord e = main_event(2);
    e.message = ui::kLeftButtonDown;
    e.point_x = 300;
    e.point_y = 300;
    platform.clear_ops();
    handle(e);
    EXPECT_FALSE(game.picture_message_shown);
    EXPECT_TRUE(copied({0, 0, 1000, 700}));

    // A right press does not.
    game.picture_message_shown = true;
    e.message = 0x204;
    handle(e);
    EXPECT_TRUE(game.picture_message_shown);
}

}  // namespace
