/*
 * Runs start-up, mouse routing, single passes of the main loop and the shutdown on a headless
 * platform, then checks what that platform recorded: windows, texts, copies, boxes, media commands
 * and the simulated clock. Each fixture test begins with a blank global game and a platform of its
 * own; start() takes both to the point where the main loop can run. Tests that expect an early
 * step to fail call the start-up steps singly, which ties the throw to one call. The program ends
 * by throwing ui::ProgramEnd, so a test can expect its end and then look at what is left.
 */
#include <gtest/gtest.h>

#include "platform/headless/headless_services.h"
#include "shell/events.h"
#include "shell/picture_message.h"
#include "shell/startup.h"
#include "shell/title_screen.h"
#include "state/game.h"
#include "state/player_table.h"

namespace {

using shell::MouseRoute;
using state::game;

// Both the main loop and the tick wait answer this event with ui::ProgramEnd, as the tests below
// expect.
ui::EventRecord close_request() {
    ui::EventRecord e;
    e.kind = 4;
    e.window = ui::kMainWindow;
    return e;
}

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The game is a global: without this reset, what one test leaves in it would reach the
        // next.
        game = state::Game{};
        ui::set_services(&platform);
    }
    // Start-up up to the main loop, with the two players of a fresh game.
    void start() {
        shell::start_game_tables();
        shell::create_players();
        // Comes last because it checks the memory and may throw; the tables and the players exist
        // by then.
        shell::open_main_window();
    }
    headless::HeadlessServices platform;
};

// The cases sit on both sides of each border: x 44 is the last column of the command bar, y 21 its
// first row and y 379 its last. In the 1000 x 700 client the map takes clicks up to x 984 and y
// 684. A dialog blocks the left button (1) but not the right one (2), and 3, both together, leads
// nowhere.
TEST(MouseRouting, ClicksGoWhereTheMainLoopSendsThem) {
    const int W = 1000, H = 700;
    const struct {
        int x, y, buttons;
        bool dialog;
        MouseRoute route;
    } cases[] = {
        {44, 100, 1, false, MouseRoute::CommandBar},  {45, 100, 1, false, MouseRoute::MapHeight},
        {10, 21, 1, false, MouseRoute::CommandBar},   {10, 20, 1, false, MouseRoute::None},
        {10, 379, 1, false, MouseRoute::CommandBar},  {10, 380, 1, false, MouseRoute::MapHeight},
        {300, 20, 1, false, MouseRoute::None},        {300, 21, 1, false, MouseRoute::MapHeight},
        {300, H - 16, 1, false, MouseRoute::MapHeight}, {300, H - 15, 1, false, MouseRoute::None},
        {W - 16, 300, 1, false, MouseRoute::MapHeight}, {W - 15, 300, 1, false, MouseRoute::None},
        {44, 100, 1, true, MouseRoute::None},         {300, 300, 1, true, MouseRoute::None},
        {300, 300, 2, false, MouseRoute::LayMine},    {300, 300, 2, true, MouseRoute::LayMine},
        {10, 100, 2, false, MouseRoute::LayMine},     {300, 300, 3, false, MouseRoute::None},
        {300, 300, 4, false, MouseRoute::None},       {300, 300, 0, false, MouseRoute::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shell::route_mouse(c.x, c.y, c.buttons, W, H, c.dialog), c.route)
            << c.x << "," << c.y << " buttons " << c.buttons << " dialog " << c.dialog;
}

TEST_F(ShellTest, StartUpOpensTheMainWindowOnAGame) {
    start();
    ASSERT_TRUE(platform.window_exists(ui::kMainWindow));
    const headless::Window& w = platform.windows[ui::kMainWindow];
    EXPECT_EQ(w.title, "Brontal Version 1.02");
    EXPECT_TRUE(w.maximised);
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
    // Start-up fills places 1 to 5; an x of 0 shows that the sixth is still empty.
    EXPECT_EQ(game.depots[6].x, 0);
    EXPECT_FALSE(game.sound_available);
    EXPECT_EQ(platform.media.front(), "capability waveaudio can play");
    EXPECT_EQ(platform.media.size(), 1u);
}

TEST_F(ShellTest, TooLittleMemoryEndsTheProgramAfterElevenSeconds) {
    // One below the 4000000 named as needed, so the smallest shortfall already ends the program.
    platform.memory = 3999999;
    shell::start_game_tables();
    shell::create_players();
    EXPECT_THROW(shell::open_main_window(), ui::ProgramEnd);
    EXPECT_FALSE(platform.texts("Das sind leider zu wenig. Vergrößern Sie Ihren virtuellen Speicher!")
                     .empty());
    EXPECT_TRUE(platform.texts("Bitte warten").empty());
    // 200 * 55 = 11000 ms of simulated time, the eleven seconds that pass before the throw.
    EXPECT_GE(platform.now, 200 * 55);
    EXPECT_FALSE(platform.window_exists(ui::kMainWindow));
}

TEST_F(ShellTest, ColourCheckAsksOnFewColours) {
    platform.depth = 4;
    platform.box_answers = {1};
    shell::start_game_tables();
    ASSERT_EQ(platform.boxes.size(), 1u);
    EXPECT_EQ(platform.boxes[0].text, "Das Spiel sollten Sie mit|mindestens 256 Farben spielen");
    EXPECT_EQ(platform.boxes[0].buttons, "Weiter|Ende");
    EXPECT_EQ(platform.boxes[0].symbol, 1);

    game = state::Game{};
    // Answers count from 1 in the order of the buttons: 1 is "Weiter", 2 is "Ende".
    platform.box_answers = {2};
    EXPECT_THROW(shell::start_game_tables(), ui::ProgramEnd);

    platform.boxes.clear();
    platform.depth = 8;
    shell::start_game_tables();
    EXPECT_TRUE(platform.boxes.empty());
}

TEST_F(ShellTest, SoundIsAvailableOnlyWhenTheMediaSystemSaysTrue) {
    platform.audio = true;
    shell::start_game_tables();
    EXPECT_TRUE(game.sound_available);
}

TEST_F(ShellTest, MapClickShowsTheHeightOnce) {
    start();
    game.terrain[3][5] = 8;  // map x 40..59, y 80..99
    platform.clear_ops();
    // Client point (46, 21) shows map point (0, 0), so this click lands on map (45, 85): column 45
    // / 20 + 1 = 3, row 85 / 20 + 1 = 5. Level 8 reads as 8 * 25 = 200 m.
    platform.mouse = {46 + 45, 21 + 85, 1};
    shell::main_loop_pass();
    EXPECT_EQ(platform.texts("Höhe: 200m").size(), 1u);
    EXPECT_EQ(game.status_text, "");
    ASSERT_FALSE(platform.copies.empty());
    EXPECT_EQ(platform.copies.back().h, 20);
}

TEST_F(ShellTest, EndProgramReleasesEverything) {
    start();
    // Set by hand so that the shutdown has a sound to close; that close must be its last media
    // command.
    game.sound_open = true;
    EXPECT_THROW(shell::end_program(), ui::ProgramEnd);
    EXPECT_FALSE(platform.window_exists(ui::kMainWindow));
    EXPECT_FALSE(platform.offscreen);
    EXPECT_TRUE(platform.pictures.empty());
    EXPECT_EQ(platform.media.back(), "close bong");
}

TEST_F(ShellTest, CloseRequestOfTheMainWindowEndsTheProgram) {
    start();
    platform.events.push_back(close_request());
    EXPECT_THROW(shell::main_loop_pass(), ui::ProgramEnd);
}

TEST_F(ShellTest, MessageBoxTextIsCutToAThousandCharacters) {
    std::string umlauts;
    for (int i = 0; i < 1200; ++i) umlauts += "ä";
    shell::message_box(0, umlauts, 1, "ok");
    // The b is the thousandth character and stays; the c is the first one cut.
    shell::message_box(0, std::string(999, 'a') + "bc", 1, "ok");
    ASSERT_EQ(platform.boxes.size(), 2u);
    EXPECT_EQ(platform.boxes[0].text.size(), 2000u);  // 1000 characters of two bytes
    EXPECT_EQ(platform.boxes[1].text, std::string(999, 'a') + "b");
}

TEST_F(ShellTest, PictureMessageWithoutItsFileShowsNothing) {
    start();
    platform.clear_ops();
    const int64_t before = platform.now;
    shell::picture_message("Nachschub ist eingetroffen", "alert_missing.bmp");
    // An unchanged clock shows that the call came back without waiting.
    EXPECT_EQ(platform.now, before);
    EXPECT_FALSE(game.picture_message_shown);
    EXPECT_TRUE(platform.ops.empty());
}

TEST_F(ShellTest, WaitTicksHandlesEventsWhileItWaits) {
    start();
    platform.events.push_back(close_request());
    EXPECT_THROW(shell::wait_ticks(20), ui::ProgramEnd);
}

}  // namespace
