// Start-up to the main loop, the routing of its clicks, the message box, picture messages and
// the waits that handle events.
#include "app/startup.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "app/title_screen.h"
#include "dialogs/controls.h"
#include "dialogs/dialog_events.h"
#include "display/picture_message.h"
#include "display/view.h"
#include "draw_record.h"
#include "platform/headless/headless_services.h"
#include "state/game.h"
#include "state/player_table.h"
#include "state/random.h"
#include "state/settings.h"
#include "ui/events.h"
#include "ui/program_end.h"

namespace {

using app::MouseRoute;
using state::game;

// Queued on the platform, this event ends the program from whichever loop takes it first: the main
// loop, a tick wait or a message box.
ui::EventRecord close_request() {
    ui::EventRecord e;
    e.kind = ui::kCloseAsked;
    e.window = ui::kMainWindow;
    return e;
}

// A picture file whose header gives width w and height h (32-bit values at offsets 18 and 22);
// `bytes` cuts the file short.
std::string picture_file(const std::string& name, uint32_t w, uint32_t h, size_t bytes = 54) {
    // The bytes not set here are zero. `bytes` may be at most 54, the size of this array, because
    // the write below reads that many from it.
    unsigned char head[54] = {'B', 'M'};
    // Lowest byte first, as the format stores it: a width of 300 is 256 + 44, so offset 18 gets
    // 44, offset 19 gets 1 and the next two get 0.
    for (int i = 0; i < 4; ++i) {
        head[18 + i] = static_cast<unsigned char>(w >> (8 * i));
        head[22 + i] = static_cast<unsigned char>(h >> (8 * i));
    }
    const std::string path = ::testing::TempDir() + name;
    // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
    // closed before its path is returned. A file of the same name is replaced. At the full 54
    // bytes it holds a header without pixels, which is enough for the headless platform to draw
    // the picture.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<char*>(head), long(bytes));
    return path;
}

// The headless platform with one left click in the main window at a given time.
class ClickLater : public headless::HeadlessServices {
  public:
    // In simulated milliseconds; a negative value means that no click is waiting.
    int64_t click_at = -1;
    bool next_event(ui::EventRecord& e) override {
        // Before the click is due, and again once it has been given, the queued events are handed
        // out as usual. When it is due, it goes ahead of them.
        if (click_at < 0 || now < click_at) return HeadlessServices::next_event(e);
        // Cleared first, so the click is delivered once and not on every later call.
        click_at = -1;
        e = {};
        e.kind = ui::kPress;
        e.message = ui::kLeftButtonDown;
        e.window = ui::kMainWindow;
        return true;
    }
};

// Each test gets its own platform and a blank game. Tests that only need a running game call
// start(); those that expect a start-up step to throw, or set the platform up differently, go
// through the steps themselves or change the platform before start().
class StartUp : public ::testing::Test {
  protected:
    void SetUp() override {
        // The global game outlives a test, so it is made blank before the next one uses it.
        game = state::Game{};
        ui::set_services(&platform);
    }
    // Start-up up to the main loop, with the two players of a fresh game.
    void start() {
        app::start_game_tables();
        create_two_players();
        // Last, because it does the memory check and throws when there is too little; the players
        // must have been created by then.
        app::open_main_window();
    }
    // Game setup for two players, each names dialog left with "Weiter".
    void create_two_players() {
        state::set_game_mode(state::GameMode::SeveralPlayers);
        // The number of players, kept as text; start-up ends with game.players.count at 2.
        game.settings[10] = "2";
        ui::EventRecord weiter;
        weiter.kind = ui::kControl;
        weiter.window = display::dialog_window(display::Dialog::PlayerNames);
        weiter.control_id = dialogs::names_controls::kNext;
        // create_players runs the names dialogs itself and returns when they are done, so both
        // answers must be queued before the call: one press of "Weiter" per player. Both carry the
        // same window, as the one dialog is shown twice. The assignment also drops whatever was
        // queued before.
        platform.events = {weiter, weiter};
        app::create_players();
    }
    ClickLater platform;
    // Lives as long as the test, so that the draws made in it can be read back with
    // state::random_draws().
    const DrawRecord draw_record;
};

// Each border is tried from both sides. Left of x 45 the command bar takes rows 21 to 379, and
// from row 380 down the same columns belong to the map. The map ends 16 pixels before the right
// and lower edges: x 984 and y 684 still count, 985 and 685 do not. The right button lays a mine
// wherever it is pressed here, even over the command bar or with a dialog open.
TEST(MouseRouting, ClicksGoWhereTheMainLoopSendsThem) {
    const int W = 1000, H = 700;
    const struct {
        int x, y, buttons;
        bool dialog;
        MouseRoute route;
    } cases[] = {
        {44, 100, 1, false, MouseRoute::CommandBar},    {45, 100, 1, false, MouseRoute::MapHeight},
        {10, 21, 1, false, MouseRoute::CommandBar},     {10, 20, 1, false, MouseRoute::None},
        {10, 379, 1, false, MouseRoute::CommandBar},    {10, 380, 1, false, MouseRoute::MapHeight},
        {300, 20, 1, false, MouseRoute::None},          {300, 21, 1, false, MouseRoute::MapHeight},
        {300, H - 16, 1, false, MouseRoute::MapHeight}, {300, H - 15, 1, false, MouseRoute::None},
        {W - 16, 300, 1, false, MouseRoute::MapHeight}, {W - 15, 300, 1, false, MouseRoute::None},
        {44, 100, 1, true, MouseRoute::None},           {300, 300, 1, true, MouseRoute::None},
        {300, 300, 2, false, MouseRoute::LayMine},      {300, 300, 2, true, MouseRoute::LayMine},
        {10, 100, 2, false, MouseRoute::LayMine},       {300, 300, 3, false, MouseRoute::None},
        {300, 300, 4, false, MouseRoute::None},         {300, 300, 0, false, MouseRoute::None},
    };
    // The message names the case, since every row fails on the same source line.
    for (const auto& c : cases)
        EXPECT_EQ(app::route_mouse(c.x, c.y, c.buttons, W, H, c.dialog), c.route)
            << c.x << "," << c.y << " buttons " << c.buttons << " dialog " << c.dialog;
}

TEST_F(StartUp, StartUpOpensTheMainWindowOnAGame) {
    start();
    // Stops the test here if the window is missing, as the lookup below relies on its entry.
    ASSERT_TRUE(platform.window_exists(ui::kMainWindow));
    const headless::Window& w = platform.windows[ui::kMainWindow];
    EXPECT_EQ(w.title, "Brontal Version 1.02");
    EXPECT_TRUE(w.maximised);
    // The size the window was opened with; being maximised does not change it, while the offscreen
    // picture below is 1920 wide.
    EXPECT_EQ(w.rect.w, 630);
    EXPECT_EQ(w.rect.h, 400);
    EXPECT_EQ(platform.scroll_range_main[true], std::make_pair(0, 3));
    EXPECT_EQ(platform.scroll_range_main[false], std::make_pair(0, 3));
    EXPECT_EQ(platform.main_scroll_pos(true), 0);
    EXPECT_EQ(platform.main_scroll_pos(false), 0);
    EXPECT_FALSE(platform.texts("verfügbarer  Speicher: 4294967296").empty());
    EXPECT_FALSE(platform.texts("notwendiger Speicher: 4000000").empty());
    EXPECT_FALSE(platform.texts("Bitte warten").empty());
    EXPECT_TRUE(platform.offscreen);
    EXPECT_EQ(platform.offscreen_size.w, 1920);
    EXPECT_EQ(game.players.count, 2);
    EXPECT_EQ(game.players.current, 1);
    EXPECT_EQ(game.summits[3].x, 660);
    for (int k = 1; k <= 5; ++k) EXPECT_GT(game.depots[k].x, 0);
    // Five depots are placed at the start, counted from 1; the sixth place still has the x of a
    // blank game.
    EXPECT_EQ(game.depots[6].x, 0);
    EXPECT_FALSE(game.sound_available);
    // front() on an empty list is undefined, so an empty list must end the test first.
    ASSERT_FALSE(platform.media.empty());
    EXPECT_EQ(platform.media.front(), "capability waveaudio can play");
    EXPECT_EQ(platform.media.size(), 1u);
}

TEST_F(StartUp, TooLittleMemoryEndsTheProgramAfterElevenSeconds) {
    // The need is 4000000, so this is the largest amount that must still be refused.
    platform.memory = 3999999;
    app::start_game_tables();
    create_two_players();
    EXPECT_THROW(app::open_main_window(), ui::ProgramEnd);
    EXPECT_FALSE(
        platform.texts("Das sind leider zu wenig. Vergrößern Sie Ihren virtuellen Speicher!")
            .empty());
    EXPECT_TRUE(platform.texts("Bitte warten").empty());
    // 200 ticks of 55 ms make 11000 ms on the simulated clock; no real time needs to pass.
    EXPECT_GE(platform.now, 200 * 55);
    EXPECT_FALSE(platform.window_exists(ui::kMainWindow));
}

// Showing the main window queues its size change and its first paint. The memory check goes
// onto a blank window, and the paint is dropped once the first picture is drawn: the main
// loop's first pass handles the size change and nothing else.
TEST_F(StartUp, TheMainWindowsFirstEventsWaitForTheMainLoop) {
    // Must be set before start(), because the events are queued while the window is being shown.
    platform.queue_show_events = true;
    start();
    // The size of the list stands for "not found", as no operation has that index.
    size_t memory_text = platform.ops.size(), first_copy = platform.ops.size();
    size_t first_drawing = platform.ops.size();
    // Runs from the last operation to the first, so each variable ends on the earliest match. The
    // test comes before the decrement, which keeps the unsigned index from wrapping below 0.
    for (size_t i = platform.ops.size(); i-- > 0;) {
        const headless::DrawOp& op = platform.ops[i];
        if (op.what == "text" && op.text.starts_with("verfügbarer  Speicher: ")) memory_text = i;
        if (op.what == "copy") first_copy = i;
        if (op.what != "text" && op.what != "copy") first_drawing = i;
    }
    // Fails if the memory text was never drawn, since its index would still be the size of the
    // list.
    ASSERT_LT(memory_text, platform.ops.size());
    EXPECT_GT(first_copy, memory_text) << "nothing reaches the window before the memory check";
    EXPECT_GT(first_drawing, first_copy) << "the memory check is copied from a blank picture";
    ASSERT_EQ(platform.events.size(), 1u) << "the paint is dropped";
    EXPECT_EQ(platform.events.front().kind, ui::kMaximised);

    platform.clear_ops();
    // True because the pass had an event to handle; a pass that handles none may return false, as
    // the held buttons show further down.
    EXPECT_TRUE(app::main_loop_pass());
    EXPECT_TRUE(platform.events.empty());
    ASSERT_EQ(platform.copies.size(), 1u);
    // The copy is as wide as the whole maximised client, so the size change has redrawn the full
    // window.
    EXPECT_EQ(platform.copies[0].w, 1920);
}

// The red warning stays on the blank window for its whole wait: no event of the window is
// handled meanwhile.
TEST_F(StartUp, TheMemoryWarningWaitsOnABlankWindow) {
    platform.queue_show_events = true;
    platform.memory = 3999999;
    app::start_game_tables();
    create_two_players();
    EXPECT_THROW(app::open_main_window(), ui::ProgramEnd);
    EXPECT_GE(platform.now, 200 * 55);
    // A handled size change or paint would draw the game's picture and so leave other kinds of
    // operation here; text and copies are all that the warning itself needs.
    for (const headless::DrawOp& op : platform.ops)
        EXPECT_TRUE(op.what == "text" || op.what == "copy") << op.what;
    EXPECT_FALSE(
        platform.texts("Das sind leider zu wenig. Vergrößern Sie Ihren virtuellen Speicher!")
            .empty());
}

TEST_F(StartUp, ColourCheckAsksOnFewColours) {
    platform.depth = 4;
    // The box reports the number of the pressed button, counted from 1 in "Weiter|Ende": 1 goes
    // on, 2 ends the program.
    platform.box_answers = {1};
    app::start_game_tables();
    ASSERT_EQ(platform.boxes.size(), 1u);
    EXPECT_EQ(platform.boxes[0].text, "Das Spiel sollten Sie mit|mindestens 256 Farben spielen");
    EXPECT_EQ(platform.boxes[0].buttons, "Weiter|Ende");
    EXPECT_EQ(platform.boxes[0].symbol, 1);

    game = state::Game{};
    platform.box_answers = {2};
    EXPECT_THROW(app::start_game_tables(), ui::ProgramEnd);

    // The two earlier runs left their boxes in the record; without this the check for none would
    // fail.
    platform.boxes.clear();
    // 8 bits give 2^8 = 256 colours, exactly the number asked for, so no question appears.
    platform.depth = 8;
    app::start_game_tables();
    EXPECT_TRUE(platform.boxes.empty());
}

TEST_F(StartUp, SoundIsAvailableOnlyWhenTheMediaSystemSaysTrue) {
    // Start-up asks the media system whether it can play; with this set the answer is yes, while
    // the start-up test above sees the refusal.
    platform.audio = true;
    app::start_game_tables();
    EXPECT_TRUE(game.sound_available);
}

// A click shows the height of the cell under it, from the cell's first pixel to its last;
// the neighbouring cells have levels of their own.
TEST_F(StartUp, MapClickShowsTheHeightOnce) {
    // Levels are shown in steps of 25 m, so the six different levels give six different texts, and
    // a click that is off by one pixel or one cell shows the wrong height. For example (39, 90)
    // lies in column 39 / 20 + 1 = 2 and reads 6 * 25 = 150 m.
    start();
    game.terrain[3][5] = 8;    // map x 40..59, y 80..99
    game.terrain[2][5] = 6;    // left of it
    game.terrain[4][5] = 3;    // right
    game.terrain[3][4] = 7;    // above
    game.terrain[3][6] = 5;    // below
    game.terrain[18][15] = 9;  // map x 340..359, y 280..299: the same client point on pages 2, 2
    const struct {
        int mx, my;  // map point on page 1
        int pages;
        const char* height;
    } cases[] = {
        {40, 80, 1, "Höhe: 200m"}, {59, 80, 1, "Höhe: 200m"},  {40, 99, 1, "Höhe: 200m"},
        {59, 99, 1, "Höhe: 200m"}, {39, 90, 1, "Höhe: 150m"},  {60, 99, 1, "Höhe: 75m"},
        {50, 79, 1, "Höhe: 175m"}, {59, 100, 1, "Höhe: 125m"}, {40, 80, 2, "Höhe: 225m"},
        {59, 99, 2, "Höhe: 225m"},
    };
    // A window in which page 2 still ends inside the map.
    platform.windows[ui::kMainWindow].client = {900, 600};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mx) + "," + std::to_string(c.my) + " pages " +
                     std::to_string(c.pages));
        game.view.hp = game.view.vp = c.pages;
        // Needed after each change of the pages or the client size, as the view is worked out from
        // them. Page 2 starts 300 further right and 200 further down: map (40, 80) becomes (340,
        // 280), column 18 and row 15.
        display::compute_view();
        platform.clear_ops();
        // The map begins at client point (46, 21), to the right of the command bar and below the
        // top rows that take no clicks.
        platform.mouse = {46 + c.mx, 21 + c.my, 1};
        app::main_loop_pass();
        // Asks for the part that all heights share, so a second height from another cell would be
        // noticed too.
        EXPECT_EQ(platform.texts("Höhe: ").size(), 1u);
        EXPECT_EQ(platform.texts(c.height).size(), 1u);
        EXPECT_EQ(game.status_text, "");
        ASSERT_FALSE(platform.copies.empty());
        EXPECT_EQ(platform.copies.back().h, 20);
    }
}

TEST_F(StartUp, EndProgramReleasesEverything) {
    start();
    // Start-up does not open a sound, so the flag is set here to make the shutdown send its close
    // command.
    game.sound_open = true;
    EXPECT_THROW(ui::end_program(), ui::ProgramEnd);
    EXPECT_FALSE(platform.window_exists(ui::kMainWindow));
    EXPECT_FALSE(platform.offscreen);
    EXPECT_TRUE(platform.pictures.empty());
    ASSERT_FALSE(platform.media.empty());
    EXPECT_EQ(platform.media.back(), "close bong");
}

TEST_F(StartUp, CloseRequestOfTheMainWindowEndsTheProgram) {
    start();
    platform.events.push_back(close_request());
    EXPECT_THROW(app::main_loop_pass(), ui::ProgramEnd);
}

TEST_F(StartUp, MessageBoxTextIsCutToAThousandCharacters) {
    std::string umlauts;
    for (int i = 0; i < 1200; ++i) umlauts += "ä";
    ui::message_box(0, umlauts, 1, "ok");
    ui::message_box(0, std::string(999, 'a') + "bc", 1, "ok");
    ASSERT_EQ(platform.boxes.size(), 2u);
    // The limit counts characters, not bytes; a cut at 1000 bytes would leave only 500 umlauts.
    EXPECT_EQ(platform.boxes[0].text.size(), 2000u);  // 1000 characters of two bytes
    EXPECT_EQ(platform.boxes[1].text, std::string(999, 'a') + "b");
}

TEST_F(StartUp, PictureMessageWithoutItsFileShowsNothing) {
    start();
    platform.clear_ops();
    const int64_t before = platform.now;
    display::picture_message("Nachschub ist eingetroffen", "alert_missing.bmp");
    // The clock stands still when nothing waits, so a message without a picture does not hold up
    // the game.
    EXPECT_EQ(platform.now, before);
    EXPECT_FALSE(game.picture_message_shown);
    EXPECT_TRUE(platform.ops.empty());
}

TEST_F(StartUp, PictureMessageStaysUntilTheNextLeftClick) {
    start();
    const std::string file = picture_file("alert_shown.bmp", 300, 200);
    platform.clear_ops();
    // Set before the call, because picture_message does not return until the click has come.
    platform.click_at = platform.now + 3000;
    const int64_t before = platform.now;
    display::picture_message("Nachschub ist eingetroffen", file);
    EXPECT_GE(platform.now - before, 3000);
    EXPECT_FALSE(game.picture_message_shown);
    // Centred in the 1920 x 1080 client: the panel 4 pixels around the picture, the caption
    // in its top 40 pixels.
    bool panel = false, picture = false, caption = false;
    // Other operations may lie between the three, so each flag is raised by any match. The picture
    // starts at (1920 - 300) / 2 = 810 and (1080 - 200) / 2 = 440, the panel 4 less each way. The
    // caption spans 810 + 300 = 1110 and 440 + 40 = 480. For a text_rect, `pic` carries the
    // alignment flags.
    for (const headless::DrawOp& op : platform.ops) {
        panel |= op.what == "fill_rect" && op.x == 806 && op.y == 436;
        picture |= op.what == "picture" && op.x == 810 && op.y == 440;
        caption |= op.what == "text_rect" && op.text == "Nachschub ist eingetroffen" &&
                   op.x == 810 && op.y == 440 && op.x2 == 1110 && op.y2 == 480 &&
                   op.color == ui::Color{0, 0, 0} &&
                   op.pic == (ui::kTextCentre | ui::kTextWordWrap);
    }
    EXPECT_TRUE(panel);
    EXPECT_TRUE(picture);
    EXPECT_TRUE(caption);
}

TEST_F(StartUp, PictureMessageOfAMisshapenPictureShowsNothing) {
    start();
    // 20 bytes end inside the width field, before the height. Widths and heights are read as
    // signed: uint32_t(-300) is 4294966996 and comes back as -300. A negative height means rows
    // stored from the top down, so its size counts without the sign; 0x80000000 is the lowest
    // value, whose positive counterpart does not fit in 32 bits.
    const struct {
        const char* what;
        uint32_t w, h;
        size_t bytes;
    } cases[] = {
        {"cut short", 300, 200, 20},
        {"no width", 0, 200, 54},
        {"negative width", uint32_t(-300), 200, 54},
        {"huge", 100000, 200, 54},
        {"lowest height", 300, 0x80000000u, 54},
        {"huge top-down", 300, uint32_t(-100000), 54},
    };
    for (const auto& c : cases) {
        const std::string file = picture_file("alert_bad.bmp", c.w, c.h, c.bytes);
        platform.clear_ops();
        const int64_t before = platform.now;
        display::picture_message("Text", file);
        EXPECT_EQ(platform.now, before) << c.what;
        EXPECT_FALSE(game.picture_message_shown) << c.what;
        EXPECT_TRUE(platform.ops.empty()) << c.what;
        // Loading must refuse the file as well: 0 is the answer for no picture.
        EXPECT_EQ(platform.load_picture(file), 0) << c.what;
    }
}

// A held button repeats its command on every pass; the loop still idles between passes.
TEST_F(StartUp, HeldButtonsLetTheMainLoopIdle) {
    start();
    const struct {
        const char* what;
        ui::MouseState mouse;
    } cases[] = {
        {"right button", {300, 300, 2}},
        {"map", {300, 300, 1}},
        {"direction pad, no arrow", {2, 62, 1}},
    };
    // The three cases go to three different places: laying a mine, the map height and the command
    // bar, where this point hits no arrow. A result of false is what lets the loop idle; true on
    // every pass would keep it busy for as long as the button is held.
    for (const auto& c : cases) {
        platform.mouse = c.mouse;
        EXPECT_FALSE(app::main_loop_pass()) << c.what;
    }
}

TEST_F(StartUp, MessageBoxHandlesPendingEventsBeforeItAnswers) {
    start();
    platform.events.push_back(close_request());
    EXPECT_THROW(ui::message_box(1, "Frage", 1, "Ja|Nein"), ui::ProgramEnd);
    // The box was already recorded when the close request threw, so it had been shown before the
    // event was handled.
    EXPECT_EQ(platform.boxes.size(), 1u);
}

TEST_F(StartUp, WaitTicksHandlesEventsWhileItWaits) {
    start();
    // Without event handling during the wait, the request would stay queued until the 20 ticks
    // were over and nothing would be thrown.
    platform.events.push_back(close_request());
    EXPECT_THROW(ui::wait_ticks(20), ui::ProgramEnd);
}

// Start-up draws the first market, then the first wind, then the first five depots.
TEST_F(StartUp, StartUpDrawsTheMarketThenTheWindThenTheDepots) {
    // Draws made before this point would shift every index compared below.
    state::clear_random_draws();
    app::start_game_tables();
    const std::vector<int> market_and_wind = {10, 50, 50, 200,  500, 3,   500, 40,
                                              40, 6,  4,  1200, 50,  359, 8,   80};
    const std::vector<int>& drawn = state::random_draws();
    // 16 draws for market and wind, then two for each of the five depots: at least 26. It also
    // guards the range of 16 taken from the list below.
    ASSERT_GE(drawn.size(), market_and_wind.size() + 10);
    EXPECT_EQ(std::vector<int>(drawn.begin(), drawn.begin() + market_and_wind.size()),
              market_and_wind);
    const size_t depots = drawn.size() - market_and_wind.size();
    // Depot draws come in pairs, so an odd rest means that some other draw has slipped in. More
    // than five pairs are accepted.
    EXPECT_EQ(depots % 2, 0u);
    for (size_t k = market_and_wind.size(); k + 1 < drawn.size(); k += 2) {
        EXPECT_EQ(drawn[k], 57) << k;
        EXPECT_EQ(drawn[k + 1], 37) << k;
    }
}

}  // namespace
