// The arrow keys in the main window drive the tank as the direction pad's arrows do.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/startup.h"
#include "small_game.h"
#include "ui/events.h"

namespace {

using state::game;

// Drives the main loop with synthetic arrow key records and checks what the tank does. The fixture
// queues a record on the headless platform, runs one loop pass and leaves the results in the
// shared game state and the platform's recorded calls, which the tests then read. The same move
// made with a held mouse button serves as the yardstick for refusals. Because that state outlives
// a single press, table-driven tests put back what they depend on before each case.
class ArrowKeys : public SmallGame {
  protected:
    // Tests with a case table also call this themselves to restart between cases, so it has to
    // work when run repeatedly within one test.
    void SetUp() override {
        SmallGame::SetUp();
        add_anna_and_bert();
    }
    static ui::EventRecord key_press(int key, int win = ui::kMainWindow) {
        ui::EventRecord e;
        e.kind = ui::kKeyPress;
        e.window = win;
        e.key = key;
        return e;
    }
    // One pass of the main loop with the key's record waiting.
    void press(int key, int win = ui::kMainWindow) {
        platform.events.push_back(key_press(key, win));
        // A pass returns true when it had something to act on. Together with the empty queue this
        // proves the record was consumed, even where the tank is expected to stay put.
        EXPECT_TRUE(app::main_loop_pass());
        EXPECT_TRUE(platform.events.empty());
    }
    // One pass of the main loop with the left button held at (x, y), then let go.
    void hold_mouse(int x, int y) {
        platform.mouse = {x, y, 1};
        app::main_loop_pass();
        // The button must be released here, or a later pass would still see it held and drive
        // again.
        platform.mouse = {};
    }
};

TEST_F(ArrowKeys, EachArrowMovesTheTankOneCellItsWay) {
    const struct {
        int key;
        // Map y grows downwards, so Up is -20. The pictures run clockwise from 1 for up to 4 for
        // left.
        int dx, dy;
        int direction;
    } cases[] = {
        {ui::kKeyUp, 0, -20, 1},
        {ui::kKeyRight, 20, 0, 2},
        {ui::kKeyDown, 0, 20, 3},
        {ui::kKeyLeft, -20, 0, 4},
    };
    for (const auto& c : cases) {
        place_tank(1, 400, 400);
        game.moves_this_turn = 0;
        // 9 is none of the expected pictures 1 to 4, so a press that fails to turn the tank cannot
        // pass by accident.
        state::set_cur(state::kTankPicture, 9);
        state::set_cur(state::kFuel, 100);
        platform.clear_ops();
        press(c.key);
        EXPECT_EQ(tank_x(), 400 + c.dx) << c.key;
        EXPECT_EQ(tank_y(), 400 + c.dy) << c.key;
        EXPECT_EQ(game.moves_this_turn, 1) << c.key;
        EXPECT_EQ(state::cur(state::kFuel), 98) << c.key;  // level 1 costs 2 litres
        EXPECT_EQ(state::cur(state::kTankPicture), c.direction) << c.key;
        EXPECT_TRUE(copied({0, 0, 1000, 20})) << c.key;
        // The press is used up: the next pass moves nothing.
        EXPECT_FALSE(app::main_loop_pass());
        EXPECT_EQ(tank_x(), 400 + c.dx) << c.key;
        EXPECT_EQ(tank_y(), 400 + c.dy) << c.key;
    }
    EXPECT_TRUE(platform.boxes.empty());
}

// A key and a held button on the same arrow give the same messages, answers and moves.
TEST_F(ArrowKeys, RefusalsAreTheSameAsTheMouses) {
    const struct {
        const char* what;
        int key;
        // The table touches each arrow at two different points, for example Right at (38, 89) and
        // at (29, 76).
        int x, y;  // a point of the same arrow field, client coordinates
        double tank_x, tank_y;
        std::function<void()> setup;
        const char* box;  // nullptr: no message
        double moved_x, moved_y;
    } cases[] = {
        {"no fuel", ui::kKeyRight, 38, 60 + 29, 400, 400, [] { state::set_cur(state::kFuel, 20); },
         "Du hast keinen Sprit mehr!", 400, 400},
        {"ten moves", ui::kKeyUp, 16, 60 + 6, 400, 400, [] { game.moves_this_turn = 10; },
         "Du bist schon weit genug gefahren!", 400, 400},
        {"repair, kept on", ui::kKeyDown, 28, 60 + 38, 400, 400,
         [] { state::set_cur(state::kDismantled, 2); },
         "Wir sind beim reparieren!|Sollen wir aufhören?", 400, 400},
        {"left edge", ui::kKeyLeft, 6, 60 + 16, 0, 400, [] {}, nullptr, 0, 400},
        {"top edge", ui::kKeyUp, 28, 60 + 15, 400, 0, [] {}, nullptr, 400, 0},
        {"bottom edge", ui::kKeyDown, 16, 60 + 31, 400, 780, [] {}, nullptr, 400, 780},
        {"right edge", ui::kKeyRight, 29, 60 + 16, 1180, 400, [] {}, nullptr, 1180, 400},
        {"free way", ui::kKeyLeft, 15, 60 + 29, 400, 400, [] {}, nullptr, 380, 400},
    };
    for (const auto& c : cases) {
        std::vector<headless::MessageBoxCall> boxes[2];
        std::string cells[2];
        // by_key is also the index into boxes and cells: 1 holds the key's results, 0 the mouse's.
        for (int by_key : {1, 0}) {
            SetUp();
            place_tank(1, c.tank_x, c.tank_y);
            // Runs after SetUp and place_tank so that neither can overwrite the condition under
            // test.
            c.setup();
            platform.box_answers = {2};  // "Nein" to the repair question
            platform.boxes.clear();
            platform.clear_ops();
            if (by_key)
                press(c.key);
            else
                hold_mouse(c.x, c.y);
            EXPECT_EQ(tank_x(), c.moved_x) << c.what << (by_key ? " by key" : " by mouse");
            EXPECT_EQ(tank_y(), c.moved_y) << c.what << (by_key ? " by key" : " by mouse");
            EXPECT_TRUE(copied({0, 0, 1000, 20})) << c.what;
            boxes[by_key] = platform.boxes;
            // Fuel, repair state and move count are only compared between the two runs; no
            // absolute values are fixed here.
            cells[by_key] = state::read_text(1, state::kFuel) + "," +
                            state::read_text(1, state::kDismantled) + "," +
                            std::to_string(game.moves_this_turn);
        }
        EXPECT_EQ(cells[1], cells[0]) << c.what;
        // ASSERT, because the checks below index element 0. A failure ends the test and skips the
        // remaining cases.
        ASSERT_EQ(boxes[1].size(), c.box ? 1u : 0u) << c.what;
        ASSERT_EQ(boxes[0].size(), boxes[1].size()) << c.what;
        if (!c.box) continue;
        EXPECT_EQ(boxes[1][0].text, c.box) << c.what;
        EXPECT_EQ(boxes[1][0].text, boxes[0][0].text) << c.what;
        EXPECT_EQ(boxes[1][0].symbol, boxes[0][0].symbol) << c.what;
        EXPECT_EQ(boxes[1][0].buttons, boxes[0][0].buttons) << c.what;
        EXPECT_EQ(boxes[1][0].default_button, boxes[0][0].default_button) << c.what;
    }
}

TEST_F(ArrowKeys, TheEleventhPressIsRefused) {
    place_tank(1, 0, 400);
    // Ten moves of 20 from x = 0 end at 200, and the tenth must still pass without a message.
    for (int k = 1; k <= 10; ++k) press(ui::kKeyRight);
    EXPECT_EQ(tank_x(), 200);
    EXPECT_TRUE(platform.boxes.empty());
    press(ui::kKeyRight);
    EXPECT_EQ(tank_x(), 200);
    ASSERT_EQ(platform.boxes.size(), 1u);
    EXPECT_EQ(platform.boxes[0].text, "Du bist schon weit genug gefahren!");
}

// The key acts only from the main loop, on the main window, while nothing else has the
// player's attention.
TEST_F(ArrowKeys, KeysThatMoveNothing) {
    const struct {
        const char* what;
        std::function<void()> act;
    } cases[] = {
        {"fire dialog open",
         [this] {
             game.open.fire = true;
             press(ui::kKeyRight);
         }},
        {"options dialog open",
         [this] {
             game.open.options = true;
             press(ui::kKeyRight);
         }},
        {"picture message shown",
         [this] {
             game.picture_message_shown = true;
             press(ui::kKeyRight);
         }},
        {"a dialog window's key", [this] { press(ui::kKeyRight, ui::kFirstDialogWindow); }},
        {"no arrow", [this] { press(0); }},
        {"taken by a wait",
         [this] {
             // Queued directly instead of through press(), since the wait has to take the record
             // before the loop runs. The pass then finds nothing and returns false.
             platform.events.push_back(key_press(ui::kKeyRight));
             ui::handle_pending_events();
             EXPECT_TRUE(platform.events.empty());
             EXPECT_FALSE(app::main_loop_pass());
         }},
    };
    for (const auto& c : cases) {
        // Without a fresh start, a flag such as game.open.fire from an earlier case could block
        // the key and hide a failure in this one.
        SetUp();
        platform.boxes.clear();
        c.act();
        EXPECT_EQ(tank_x(), 400) << c.what;
        EXPECT_EQ(tank_y(), 400) << c.what;
        // An ignored key must not use up one of the turn's ten moves.
        EXPECT_EQ(game.moves_this_turn, 0) << c.what;
        EXPECT_TRUE(platform.boxes.empty()) << c.what;
    }
}

}  // namespace
