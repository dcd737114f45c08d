/*
 * Runs the way from the title screen to a set-up game on a headless platform: the click areas, the
 * title window and its sound, loading the saved game, the program function dialog and the creation
 * of players. Mouse scripts or a timed press drive app::title_screen, which returns once a click
 * leads away from the title. The dialog writes its choices to lines of game.settings, and
 * app::create_players builds the rows of the player table from those lines. Tests that skip the
 * title screen open its window themselves and fill in the settings or the screen size by hand.
 * Loops over cases reset the global game, because it would otherwise carry over from one case to
 * the next.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/title_screen.h"
#include "dialogs/controls.h"
#include "dialogs/dialog_events.h"
#include "setup_platform.h"
#include "state/game.h"
#include "state/map.h"
#include "state/player_table.h"
#include "state/saved_game.h"
#include "state/settings.h"
#include "ui/events.h"

namespace {

namespace program_controls = dialogs::program_controls;

using app::TitleClick;
using display::Dialog;
using state::game;

// An 8-bit picture file of w x h with a colour table: enough for the picture and the palette.
void picture_file(const std::string& name, uint32_t w, uint32_t h) {
    // 54 bytes of headers and 256 colours of 4 bytes each. No pixel data follows.
    std::string bytes(54 + 1024, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    // Width and height are stored with the lowest byte first: 565 is 0x235 and gives the bytes
    // 0x35, 0x02, 0, 0.
    for (int i = 0; i < 4; ++i) {
        bytes[18 + i] = static_cast<char>(w >> (8 * i));
        bytes[22 + i] = static_cast<char>(h >> (8 * i));
    }
    // Bits per pixel.
    bytes[28] = 8;
    // A colour is stored as blue, green, red and a spare byte, so the red of colour 7 is at 54 +
    // 28 + 2 = 84.
    bytes[54 + 4 * 7 + 2] = static_cast<char>(200);  // colour 7 is red
    ScratchFolder::write_file(name, bytes);
}

// The platform with a clock-timed press (when `press_from` is set) and a log of the media
// commands with the time they were sent.
class TitlePlatform : public SetupPlatform {
  public:
    // Platform time in milliseconds from which `press` is held. A negative value leaves the mouse
    // to the script of SetupPlatform.
    int64_t press_from = -1;
    ui::MouseState press;
    std::vector<std::pair<int64_t, std::string>> timed_media;
    // With a timed press the script is ignored: the buttons are up until `now` reaches press_from,
    // then `press` is reported on every call.
    ui::MouseState mouse_state(int win) override {
        if (press_from >= 0) return now >= press_from ? press : ui::MouseState{};
        return SetupPlatform::mouse_state(win);
    }
    // Noted before it is passed on, so the entry has the time at which the command was sent.
    std::string media_command(const std::string& c) override {
        timed_media.push_back({now, c});
        return SetupPlatform::media_command(c);
    }
};

class TitleScreen : public FreshGame<TitlePlatform> {
  protected:
    void SetUp() override {
        FreshGame<TitlePlatform>::SetUp();
        // Puts the centre of the screen at 640, 512, which the expected window positions are
        // worked out from.
        platform.screen = {1280, 1024};
    }

    // The title screen left with one press of the buttons given on "Neustart".
    void title_then_new_start(int buttons = 1) {
        // The point 100, 380 lies inside the "Neustart" area, x 78 to 184 and y 366 to 400.
        platform.mouse_script = {{100, 380, buttons}};
        app::title_screen();
    }
    // Gives nullptr for a window that is not open and adds no entry to the map. The pointer is
    // good only as long as the window stays in platform.windows.
    const headless::Window* window(int win) const {
        auto it = platform.windows.find(win);
        return it == platform.windows.end() ? nullptr : &it->second;
    }

    const int program_functions = display::dialog_window(Dialog::ProgramFunction);
};

TEST_F(TitleScreen, ClickAreasEndStrictlyInsideTheirBorders) {
    // The cases stand in pairs on both sides of a border. They give "Altes Spiel" x 19 to 123 and
    // y 308 to 342, the turn file x 138 to 242 with the same y, and "Neustart" x 78 to 184 and y
    // 366 to 400. "Altes Spiel" and "Neustart" share the x from 78 to 123, so there y decides:
    // 100, 340 is the old game, 100, 350 is nothing and 100, 380 is the new start.
    const struct {
        int x, y;
        TitleClick click;
    } cases[] = {
        {18, 320, TitleClick::None},      {19, 320, TitleClick::OldGame},
        {123, 320, TitleClick::OldGame},  {124, 320, TitleClick::None},
        {60, 307, TitleClick::None},      {60, 308, TitleClick::OldGame},
        {60, 342, TitleClick::OldGame},   {60, 343, TitleClick::None},
        {77, 380, TitleClick::None},      {78, 380, TitleClick::NewStart},
        {184, 380, TitleClick::NewStart}, {185, 380, TitleClick::None},
        {150, 365, TitleClick::None},     {150, 366, TitleClick::NewStart},
        {150, 400, TitleClick::NewStart}, {150, 401, TitleClick::None},
        {100, 350, TitleClick::None},     {100, 340, TitleClick::OldGame},
        {137, 320, TitleClick::None},     {138, 320, TitleClick::TurnFile},
        {242, 320, TitleClick::TurnFile}, {243, 320, TitleClick::None},
        {200, 307, TitleClick::None},     {200, 308, TitleClick::TurnFile},
        {200, 342, TitleClick::TurnFile}, {200, 343, TitleClick::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(app::title_click(c.x, c.y), c.click) << c.x << ", " << c.y;

    // Left, right and middle button alike.
    for (int buttons : {1, 2, 4}) {
        // The pass before has opened the program functions. Without the reset the flag checked
        // below would already be set.
        game = state::Game{};
        platform.windows.clear();
        title_then_new_start(buttons);
        EXPECT_TRUE(game.open.program_function) << buttons;
    }
}

TEST_F(TitleScreen, TheTitleWindowIsCentredAndShowsThePictureWithTwoPanels) {
    // Written before the title opens, since the size and colour 7 of this picture are looked for
    // below.
    picture_file("titel.bmp", 565, 475);
    state::set_game_mode(state::GameMode::SeveralPlayers);
    game.settings[10] = "5";
    title_then_new_start();

    const headless::Window* title = window(ui::kTitleWindow);
    ASSERT_TRUE(title);
    EXPECT_EQ(title->title, "Brontal Version 1.02");
    EXPECT_EQ(title->style, ui::WindowStyle::Title);
    // Centred with the half pixel dropped: (1280 - 565) / 2 = 357.5 gives 357, and (1024 - 475) /
    // 2 = 274.5 gives 274.
    EXPECT_EQ(title->rect.x, 357);
    EXPECT_EQ(title->rect.y, 274);
    EXPECT_EQ(title->rect.w, 565);
    EXPECT_EQ(title->rect.h, 475);
    EXPECT_EQ(platform.palettes.at(ui::kTitleWindow)[7], (ui::Color{200, 0, 0}));

    // Counts the operations of one kind that start at x, y on the title window. An exact count
    // also shows up anything drawn twice.
    auto drawn = [&](const std::string& what, int x, int y) {
        int n = 0;
        for (const headless::DrawOp& op : platform.ops)
            n += op.what == what && op.x == x && op.y == y && op.target == ui::kTitleWindow;
        return n;
    };
    EXPECT_EQ(drawn("picture", 0, 0), 1);
    EXPECT_EQ(drawn("fill_rect", 19, 305), 1);  // the panels' light edges
    EXPECT_EQ(drawn("fill_rect", 78, 363), 1);
    bool old_game = false, new_start = false;
    for (const headless::DrawOp& op : platform.ops) {
        // Every text drawn in a rectangle must be centred and black; for these operations `pic`
        // carries the alignment. The flags collect with |=, so the two labels may come in either
        // order and among other texts.
        if (op.what != "text_rect") continue;
        EXPECT_EQ(op.pic, ui::kTextCentre);
        EXPECT_EQ(op.color, (ui::Color{0, 0, 0}));
        old_game |=
            op.text == "Altes Spiel" && op.x == 19 && op.y == 315 && op.x2 == 134 && op.y2 == 340;
        new_start |=
            op.text == "Neustart" && op.x == 78 && op.y == 373 && op.x2 == 193 && op.y2 == 400;
    }
    EXPECT_TRUE(old_game);
    EXPECT_TRUE(new_start);
    EXPECT_EQ(drawn("copy", 0, 0), 1);

    // A repaint request draws it all again.
    ui::event = {};
    ui::event.kind = ui::kRepaint;
    ui::event.window = ui::kTitleWindow;
    dialogs::HandleDialogEvent();
    // The log was not cleared, so the first drawing counts too.
    EXPECT_EQ(drawn("picture", 0, 0), 2);

    // "Neustart" opened the program functions over the disabled title, centred on the screen
    // and filled from the settings lines.
    const headless::Window* dialog = window(program_functions);
    ASSERT_TRUE(dialog);
    // The left upper corner comes to 462, 387.
    EXPECT_EQ(dialog->rect.x, 640 - 178);
    EXPECT_EQ(dialog->rect.y, 512 - 125);
    EXPECT_FALSE(platform.window_enabled(ui::kTitleWindow));
    EXPECT_EQ(platform.check(program_functions, program_controls::mode(2)), 1);
    EXPECT_EQ(platform.check(program_functions, program_controls::mode(1)), 0);
    EXPECT_EQ(platform.control_text(program_functions, program_controls::kPlayerCount), "5");
    EXPECT_EQ(dialog->background, (ui::Color{192, 192, 192}));
}

TEST_F(TitleScreen, TheTitleSoundPlaysAtOnceAndEveryFiveSeconds) {
    write_file("treffer.wav", "RIFF");
    // The sound is due at about 0, 5001 and 10002 ms. The press at 12000 comes before a fourth one
    // at about 15003, which makes three plays.
    platform.press_from = 12000;
    platform.press = {100, 380, 1};
    game.sound_available = true;
    app::title_screen();
    std::vector<int64_t> plays;
    for (const auto& [at, command] : platform.timed_media)
        if (command == "play bong from 1") plays.push_back(at);
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_LE(plays[0], 1);
    for (size_t k = 1; k < plays.size(); ++k) {
        EXPECT_GT(plays[k] - plays[k - 1], 5000);
        EXPECT_LE(plays[k] - plays[k - 1], 5002);  // the wait ends when the sound is due
    }
    ASSERT_FALSE(platform.timed_media.empty());
    EXPECT_EQ(platform.timed_media.back().second, "close bong");
    EXPECT_FALSE(game.sound_open);

    // Without sound only the closing command is sent.
    game = state::Game{};
    // The count below must cover the second run alone. The clock goes back to 0 so that the press
    // at 12000 again lies ahead and the title stays up long enough for a sound to fall due.
    platform.timed_media.clear();
    platform.now = 0;
    app::title_screen();
    ASSERT_EQ(platform.timed_media.size(), 1u);
    EXPECT_EQ(platform.timed_media[0].second, "close bong");
}

TEST_F(TitleScreen, AltesSpielResumesASoundSavedGameOnly) {
    // A saved game of two players.
    for (int p = 1; p <= 2; ++p) state::add_row();
    state::write_text(1, state::kName, "Anna");
    // Row 2 has the turn, so the last case can tell a restored turn from one that starts with row
    // 1.
    game.players.current = 2;
    ASSERT_TRUE(state::save_game());
    // Kept in memory, because each case removes the file and writes its own.
    const std::string good = read_file("sp_stand.dat");
    // A marker for the case without a file; it is never written to disk.
    const std::string missing = "(none)";
    const struct {
        std::string file;
        const char* box;  // nullptr: loaded without a message
    } cases[] = {
        {missing, "Kein altes Spiel gefunden!"},
        {good.substr(0, good.size() / 2), "Der Spielstand ist beschädigt und wurde nicht geladen."},
        {"\x01\x02garbage\r\n\xff", "Der Spielstand ist beschädigt und wurde nicht geladen."},
        // A file of one line of 2 MB, and a good file whose first name is a line of 2 MB.
        {std::string(2u << 20, 'x'), "Der Spielstand ist beschädigt und wurde nicht geladen."},
        {std::string(2u << 20, 'x') + good.substr(good.find("\r\n")),
         "Der Spielstand ist beschädigt und wurde nicht geladen."},
        {good, nullptr},
    };
    for (const auto& c : cases) {
        game = state::Game{};
        // Has to come after the assignment, which replaces the whole game.
        state::fill_fixed_positions();
        platform.windows.clear();
        platform.boxes.clear();
        std::filesystem::remove("sp_stand.dat");
        if (c.file != missing) write_file("sp_stand.dat", c.file);
        // "Altes Spiel", released, then (when the title stays) "Neustart".
        platform.mouse_script = {{60, 320, 1}, {0, 0, 0}, {100, 380, 1}};
        app::title_screen();
        if (c.box) {
            ASSERT_EQ(platform.boxes.size(), 1u);
            EXPECT_EQ(platform.boxes[0].text, c.box);
            EXPECT_EQ(platform.boxes[0].symbol, 1);
            EXPECT_EQ(platform.boxes[0].buttons, " Ok ");
            EXPECT_EQ(platform.boxes[0].default_button, 1);
            EXPECT_FALSE(game.old_game);
            // Nothing of a refused file may remain, not even rows from the intact first half of
            // the cut one.
            EXPECT_EQ(game.players.count, 0);
            EXPECT_TRUE(game.open.program_function) << "the title stayed for a new start";
        } else {
            // Here the first click already leaves the title, so the later "Neustart" click opens
            // no dialog.
            EXPECT_TRUE(platform.boxes.empty());
            EXPECT_TRUE(game.old_game);
            EXPECT_EQ(game.players.count, 2);
            EXPECT_EQ(game.players.current, 2);
            EXPECT_EQ(state::read_text(1, state::kName), "Anna");
            EXPECT_FALSE(game.open.program_function);
        }
        // Loading or a new start leaves the title window open; creating the players is what closes
        // it.
        EXPECT_TRUE(platform.window_exists(ui::kTitleWindow));
    }
}

// Unless line 2 names another mode that can be chosen ("1", "3"), the dialog shows "Multispieler
// Modus" on, and " OK " takes it: the number typed is the number of players, also on a first
// start.
TEST_F(TitleScreen, TheDialogShowsTheMultiplayerModeOnAndOkTakesIt) {
    platform.open_window(ui::kTitleWindow, ui::WindowStyle::Title, "", {0, 0, 565, 475});
    for (const char* mode : {"", "2", "x"}) {
        game = state::Game{};
        state::fill_fixed_positions();
        platform.captions.clear();
        game.settings[state::kModeLine] = mode;
        game.settings[9] = "3";
        dialogs::OpenCommandDialog(Dialog::ProgramFunction);
        EXPECT_EQ(platform.check(program_functions, program_controls::mode(2)), 1) << mode;
        for (int other : {program_controls::mode(1), program_controls::mode(3),
                          program_controls::mode(4), program_controls::mode(5)})
            EXPECT_EQ(platform.check(program_functions, other), 0) << mode << " " << other;
        platform.set_control_text(program_functions, program_controls::kPlayerCount, "2");
        press_control(Dialog::ProgramFunction, program_controls::kOk);
        EXPECT_EQ(game.settings[state::kModeLine],
                  state::mode_text(state::GameMode::SeveralPlayers))
            << mode;
        EXPECT_EQ(game.settings[9], "3");
        // One entry for each names dialog: the name, and the group to choose, where 0 keeps the
        // preselected one.
        platform.entries = {{"Anna", 0}, {"Ben", 0}};
        app::create_players();
        EXPECT_EQ(game.players.count, 2) << mode;
        EXPECT_EQ(platform.captions,
                  (std::vector<std::string>{"   Namen von Spieler 1", "   Namen von Spieler 2"}))
            << mode;
        // Creating the players closed the title, which the next pass needs open again.
        platform.open_window(ui::kTitleWindow, ui::WindowStyle::Title, "", {0, 0, 565, 475});
    }
}

TEST_F(TitleScreen, ModeOneGivesTheHumanAndTheOpponentsOfTheDialogWithTheirStrength) {
    platform.open_window(ui::kTitleWindow, ui::WindowStyle::Title, "", {0, 0, 565, 475});
    state::set_game_mode(state::GameMode::OnePlayer);
    game.settings[9] = "5";
    dialogs::OpenCommandDialog(Dialog::ProgramFunction);
    EXPECT_EQ(platform.check(program_functions, program_controls::mode(1)), 1);
    EXPECT_EQ(platform.control_text(program_functions, program_controls::kOpponents), "5");
    // Three opponents of strength 2, "Kanonier".
    platform.set_control_text(program_functions, program_controls::kOpponents, "3");
    platform.set_check(program_functions, program_controls::strength(2), 1);
    press_control(Dialog::ProgramFunction, program_controls::kOk);
    EXPECT_EQ(game.settings[9], "3");
    EXPECT_EQ(game.settings[12], "2");
    platform.entries = {{"Solo", 0}};
    app::create_players();
    // One human and three opponents.
    ASSERT_EQ(game.players.count, 4);
    // The opponents are named without a dialog, so only the human is asked.
    EXPECT_EQ(platform.captions, std::vector<std::string>{"   Namen von Spieler 1"});
    EXPECT_EQ(state::read_text(1, state::kName), "Solo");
    EXPECT_EQ(state::computer_strength(1), 0);
    for (int k = 2; k <= 4; ++k) {
        // Row 1 is the human, so the numbers of the computers lag one behind their rows: row 4 is
        // "Computer 3".
        EXPECT_EQ(state::read_text(k, state::kName), "Computer " + std::to_string(k - 1));
        EXPECT_EQ(state::read_text(k, state::kComputerStrength), "2") << k;
        EXPECT_EQ(state::computer_strength(k), 2) << k;
        EXPECT_EQ(state::read_number(k, state::kCapital), 5000);
        EXPECT_EQ(state::read_number(k, state::kHomeX), game.starts[k].x);
    }
    EXPECT_FALSE(platform.window_exists(ui::kTitleWindow));

    // The number of opponents is kept within 1 to 16; a strength that is not 1 to 3 gives 2.
    const struct {
        // The count includes the human, so it is the opponents plus one. "40" is cut to 16 and
        // gives 17 players, "0", "-3" and an empty line give one opponent and 2 players, and "2.9"
        // drops its fraction and gives 3. For the strength "4", "2.5" and "x" all give 2.
        const char* line9;
        const char* line12;
        int count, strength;
    } cases[] = {{"", "", 2, 2},     {"0", "1", 2, 1},    {"1", "3", 2, 3},  {"16", "x", 17, 2},
                 {"40", "4", 17, 2}, {"-3", "2.5", 2, 2}, {"2.9", "1", 3, 1}};
    for (const auto& c : cases) {
        game = state::Game{};
        state::fill_fixed_positions();
        platform.captions.clear();
        state::set_game_mode(state::GameMode::OnePlayer);
        game.settings[9] = c.line9;
        game.settings[12] = c.line12;
        platform.entries = {{"Solo", 0}};
        app::create_players();
        ASSERT_EQ(game.players.count, c.count) << c.line9;
        EXPECT_EQ(platform.captions.size(), 1u);
        // The last row is checked, as it is a computer in every case: with 17 players it is
        // "Computer 16".
        EXPECT_EQ(state::read_text(c.count, state::kName),
                  "Computer " + std::to_string(c.count - 1));
        EXPECT_EQ(state::computer_strength(c.count), c.strength) << c.line12;
    }
}

// The mailbox mode can be chosen: it shows on for line 2 "3" and is read back as "3".
TEST_F(TitleScreen, MailboxModeIsChosenAndReadBack) {
    platform.open_window(ui::kTitleWindow, ui::WindowStyle::Title, "", {0, 0, 565, 475});
    state::set_game_mode(state::GameMode::Mailbox);
    dialogs::OpenCommandDialog(Dialog::ProgramFunction);
    EXPECT_EQ(platform.check(program_functions, program_controls::mode(3)), 1);
    EXPECT_EQ(platform.check(program_functions, program_controls::mode(2)), 0);
    EXPECT_TRUE(
        platform.windows.at(program_functions).controls.at(program_controls::mode(3)).enabled);
    // Changed behind the open dialog, so that the mailbox mode read back after " OK " can only
    // come from the dialog's own choice.
    state::set_game_mode(state::GameMode::SeveralPlayers);
    press_control(Dialog::ProgramFunction, program_controls::kOk);
    EXPECT_EQ(game.settings[state::kModeLine], state::mode_text(state::GameMode::Mailbox));
}

TEST_F(TitleScreen, FivePlayersArePreselectedYellowBlueWhiteGreenYellow) {
    platform.open_window(ui::kTitleWindow, ui::WindowStyle::Title, "", {0, 0, 565, 475});
    // The title screen is not run here, so the size it would be centred on is set by hand.
    game.title_screen_w = 1280;
    game.title_screen_h = 1024;
    state::set_game_mode(state::GameMode::SeveralPlayers);
    game.settings[10] = "5";
    // Bert changes to green; Emil leaves his name empty.
    platform.entries = {{"Anna", 0}, {"Bert", 4}, {"Cleo", 0}, {"Dora", 0}, {"", 0}};
    app::create_players();
    ASSERT_EQ(game.players.count, 5);
    // The four groups are offered in turn and start over with the fifth player. Bert's own choice
    // does not shift the order for those after him.
    EXPECT_EQ(platform.preselected, (std::vector<int>{1, 2, 3, 4, 1}));
    // Rows count from 1, so the first element of both lists is unused. Bert's group is 4 where 2
    // was preselected, and the fifth player keeps his row with an empty name.
    const char* const names[] = {"", "Anna", "Bert", "Cleo", "Dora", ""};
    const int groups[] = {0, 1, 4, 3, 4, 1};
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(platform.captions[k - 1], "   Namen von Spieler " + std::to_string(k));
        // While each names dialog was open, the window below it took no input.
        EXPECT_TRUE(platform.below_disabled[k - 1]);
        EXPECT_EQ(state::read_text(k, state::kName), names[k]);
        EXPECT_EQ(state::read_number(k, state::kGroup), groups[k]);
        EXPECT_EQ(state::read_number(k, state::kHomeX), game.starts[k].x);
        EXPECT_EQ(state::read_number(k, state::kHomeY), game.starts[k].y);
        EXPECT_EQ(state::read_number(k, state::kFuel), 1000);
    }
    EXPECT_FALSE(platform.window_exists(display::dialog_window(Dialog::PlayerNames)));
    EXPECT_FALSE(game.open.player_names);
    EXPECT_FALSE(platform.window_exists(ui::kTitleWindow));
}

TEST_F(TitleScreen, ThePlayerCountFollowsTheModeAndTheTypedNumber) {
    // In modes "2" and "3" the typed number loses its fraction and is kept within 2 to 16: "3.9"
    // gives 3, "1", "-4" and "abc" give 2, and "17" and "1E+99" give 16. Any other mode text here
    // gives one player whatever was typed. The mode is compared as text, so "02" is not mode "2".
    const struct {
        const char* mode;
        const char* typed;
        int count;
    } cases[] = {
        {"2", "", 2},    {"2", "abc", 2}, {"2", "1", 2},   {"2", "3", 3},      {"2", "3.9", 3},
        {"2", "16", 16}, {"2", "17", 16}, {"2", "-4", 2},  {"2", "1E+99", 16}, {"", "5", 1},
        {"3", "5", 5},   {"3", "", 2},    {"3", "17", 16}, {"4", "5", 1},      {"02", "5", 1},
    };
    for (const auto& c : cases) {
        game = state::Game{};
        state::fill_fixed_positions();
        platform.captions.clear();
        game.settings[state::kModeLine] = c.mode;
        game.settings[10] = c.typed;
        app::create_players();
        EXPECT_EQ(game.players.count, c.count) << c.mode << " " << c.typed;
        // Each player is asked for a name in a dialog of his own.
        EXPECT_EQ(platform.captions.size(), size_t(c.count)) << c.mode << " " << c.typed;
    }
}

// Game setup opens each names dialog with the game's own look, centred on the client size
// recorded when setup began.
TEST_F(TitleScreen, TheNamesDialogsOfGameSetupHaveTheirLook) {
    platform.open_window(ui::kTitleWindow, ui::WindowStyle::Title, "", {0, 0, 565, 475});
    game.title_screen_w = 1280;
    game.title_screen_h = 1024;
    state::set_game_mode(state::GameMode::SeveralPlayers);
    game.settings[10] = "2";
    platform.entries = {{"Anna", 0}, {"Bert", 0}};
    app::create_players();
    ASSERT_EQ(platform.names_dialogs.size(), 2u);
    // 640, 512 is half of the recorded size of 1280 by 1024. Both dialogs must be centred there,
    // the second no less than the first.
    for (const headless::Window& w : platform.names_dialogs) expect_names_dialog_look(w, 640, 512);
}

}  // namespace
