/*
 * Drives the options dialog and the dialogs around it on a headless platform and checks what they
 * leave in the game state, the saved file and the drawing. Two tests open dialogs and inspect
 * their controls; the others fill the player table, open the options dialog and press one of its
 * buttons. Adding and deleting work on the player whose turn it is, so the current player is set
 * before the press. Names for new players are queued on the platform beforehand, because the names
 * dialog is answered while the press is still being handled. The state is global, so looping tests
 * reset what they need.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/controls.h"
#include "dialogs/dialog_events.h"
#include "dialogs/options_dialog.h"
#include "display/battle_display.h"
#include "display/view.h"
#include "setup_platform.h"
#include "state/game.h"
#include "state/map.h"
#include "state/player_table.h"
#include "state/text_file.h"
#include "terrain/movement.h"
#include "ui/events.h"

namespace {

namespace names_controls = dialogs::names_controls;
namespace options_controls = dialogs::options_controls;
namespace program_controls = dialogs::program_controls;

using display::Dialog;
using state::game;

// The main window open on a game of named players, each with a tank moved off its home and
// some of its stocks spent.
class Options : public FreshGame<> {
  protected:
    // The base class has to prepare the fresh game first. The client size is set between opening
    // the window and computing the view, so that the view is worked out for 1000 by 700 and not
    // for the 630 by 400 the window was opened with. The offscreen picture gets the same size, and
    // expected positions such as the middle at x 500 rest on it.
    void SetUp() override {
        FreshGame<>::SetUp();
        platform.open_window(ui::kMainWindow, ui::WindowStyle::Main, "", {0, 0, 630, 400});
        platform.windows[ui::kMainWindow].client = {1000, 700};
        display::compute_view();
        platform.create_offscreen(1000, 700);
        // Drawing is not recorded by default; a test that looks at drawn texts or copies switches
        // it on itself.
        platform.record_ops = false;
    }

    // Appends n rows and then overwrites some cells of rows 1 to n, so the table must be empty
    // when it is called; a test that calls it twice clears game.players in between. The values
    // depend on the row number, which lets a test tell from a cell whose row it was: player 3 has
    // fuel 30, 21 points and his tank at x 460.
    void players(int n) {
        for (int p = 1; p <= n; ++p) {
            state::add_row();
            state::write_text(p, state::kName, "Spieler " + std::to_string(p));
            // Groups run from 1 to 4 and then start again: player 4 gets (4 - 1) % 4 + 1 = 4,
            // player 5 gets 1.
            state::write_number(p, state::kGroup, (p - 1) % 4 + 1);
            state::write_number(p, state::kTankX, 400 + 20 * p);
            state::write_number(p, state::kTankY, 300);
            state::write_number(p, state::kFuel, 10 * p);
            state::write_number(p, state::kPoints, 7 * p);
            state::write_number(p, state::kRoundsPlayed, p);
        }
        // Set after the loop so that the turn is with the first row, however many rows were added;
        // tests that need another player change it afterwards.
        game.players.current = 1;
    }
    // A button of the options dialog, pressed as the player does.
    void option(int id) {
        // The dialog is opened anew for each press, since the buttons tested here close it. The
        // ASSERT leaves only this helper when it fails, not the calling test, so the test goes on
        // without the press having happened.
        dialogs::OpenOptionsDialog();
        ASSERT_TRUE(game.open.options);
        press_control(Dialog::Options, id);
    }
};

// The names dialog is built by hand from an empty window and AddPlayerNamesControls, because
// adding a player would run it to its end and leave no window to inspect. The other two are opened
// through their own functions. All three then stand open together, and one table covers their
// controls.
TEST_F(Options, TheThreeDialogsHoldTheirControls) {
    const int options = display::dialog_window(Dialog::Options);
    const int names = display::dialog_window(Dialog::PlayerNames);
    const int functions = display::dialog_window(Dialog::ProgramFunction);
    dialogs::OpenOptionsDialog();
    platform.open_window(ui::kTitleWindow, ui::WindowStyle::Title, "", {0, 0, 565, 475});
    dialogs::OpenCommandDialog(Dialog::ProgramFunction);
    platform.create_dialog(names, "", {0, 0, 166, 280}, "", 13);
    dialogs::AddPlayerNamesControls();
    const struct {
        int win, id;
        const char* text;
        ui::Rect r;
        bool enabled;
    } cases[] = {
        {options, options_controls::kDeletePlayer, "Spieler löschen", {10, 10, 150, 30}, true},
        {options, options_controls::kAddPlayer, "Spieler dazu", {10, 50, 150, 30}, true},
        {options, options_controls::kRestart, "Spiel neu starten", {10, 90, 150, 30}, true},
        {options, options_controls::kSave, "Spiel speichern", {10, 130, 150, 30}, true},
        {options, options_controls::kCancel, "Abbruch", {10, 170, 150, 30}, true},
        {names, names_controls::kCaption, "", {10, 20, 130, 30}, true},
        {names, names_controls::kName, "", {30, 50, 100, 22}, true},
        {names, names_controls::group(1), "Gruppe gelb", {30, 100, 130, 20}, true},
        {names, names_controls::group(2), "Gruppe blau", {30, 130, 130, 20}, true},
        {names, names_controls::group(3), "Gruppe weiß", {30, 160, 130, 20}, true},
        {names, names_controls::group(4), "Gruppe grün", {30, 190, 130, 20}, true},
        {names, names_controls::kNext, "Weiter", {50, 220, 60, 22}, true},
        {functions,
         program_controls::mode(2),
         "Multispieler Modus (2 bis 16)",
         {20, 20, 180, 20},
         true},
        {functions,
         program_controls::mode(1),
         "Einspieler Modus ab Version 1.1",
         {20, 50, 200, 20},
         true},
        {functions,
         program_controls::mode(3),
         "Mailbox - Modus ab Version 1.2",
         {20, 80, 220, 20},
         true},
        {functions,
         program_controls::mode(5),
         "Modem - Modus ab Version 1.3",
         {20, 110, 220, 20},
         false},
        {functions,
         program_controls::mode(4),
         "Netzwerk - Modus ab Version 1.4",
         {20, 140, 220, 20},
         true},
        {functions,
         program_controls::kPlayerCount,
         "2",
         {230, 20, 20, 20},
         true},  // a first start: see below
        {functions, program_controls::kPlayerCountLabel, "Panzerführer", {260, 25, 90, 20}, true},
        {functions, program_controls::kOpponents, "1", {230, 50, 20, 20}, true},
        {functions, program_controls::kOpponentsLabel, "Gegner", {260, 55, 90, 20}, true},
        {functions,
         program_controls::kStrengthLabel,
         "Stärke der Gegner",
         {245, 76, 111, 18},
         true},
        {functions, program_controls::strength(1), "Rekrut", {245, 96, 108, 20}, true},
        {functions, program_controls::strength(2), "Kanonier", {245, 122, 108, 20}, true},
        {functions, program_controls::strength(3), "Meisterkanonier", {245, 148, 108, 20}, true},
        {functions, program_controls::kOk, " OK ", {200, 180, 64, 32}, true},
        {functions, program_controls::kSave, "Speichern", {100, 180, 66, 32}, true},
        {functions, program_controls::kBrontal, "Schlachtfeld Brontal", {366, 20, 200, 20}, true},
        {functions,
         program_controls::kNewBattlefield,
         "Neues Schlachtfeld Nr.",
         {366, 46, 150, 20},
         true},
        {functions, program_controls::kBattlefieldNumber, "", {520, 46, 80, 20}, true},
        {functions, program_controls::kBattlefieldPicture, "", {366, 76, 240, 160}, true},
    };
    // Looks each control up by window and id and compares text, place and enabled state. Only the
    // listed controls are checked; an additional one in a dialog would not fail here.
    for (const auto& c : cases) {
        const auto& controls = platform.windows.at(c.win).controls;
        // Has to stop the test, since at() on a missing id would throw and hide which control was
        // absent. Window and id are printed because ids are only looked up within their own
        // window.
        ASSERT_TRUE(controls.count(c.id)) << c.win << " " << c.id;
        const headless::Control& k = controls.at(c.id);
        EXPECT_EQ(k.text, c.text) << c.id;
        EXPECT_EQ(k.rect.x, c.r.x) << c.text;
        EXPECT_EQ(k.rect.y, c.r.y) << c.text;
        EXPECT_EQ(k.rect.w, c.r.w) << c.text;
        EXPECT_EQ(k.rect.h, c.r.h) << c.text;
        EXPECT_EQ(k.enabled, c.enabled) << c.text;
    }
    // The radio buttons of each dialog form one group; the entry fields take the focus first.
    EXPECT_TRUE(platform.windows.at(names).controls.at(names_controls::group(1)).style &
                ui::kStyleGroup);
    // Mode 2 stands at the top of the column, at y 20, and mode 1 below it at y 50. The group
    // style marks where a group begins, so it belongs to mode 2 despite the numbering; on mode 1
    // it would split the buttons into two groups.
    EXPECT_TRUE(platform.windows.at(functions).controls.at(program_controls::mode(2)).style &
                ui::kStyleGroup);
    EXPECT_FALSE(platform.windows.at(functions).controls.at(program_controls::mode(1)).style &
                 ui::kStyleGroup);
    // The strengths are a group of their own.
    EXPECT_TRUE(platform.windows.at(functions).controls.at(program_controls::strength(1)).style &
                ui::kStyleGroup);
    EXPECT_TRUE(platform.windows.at(functions).controls.at(program_controls::strength(1)).style &
                ui::kStyleRadio);
    // A group style on the second or third strength would cut it off from the first, and two
    // strengths could then be chosen at once.
    EXPECT_FALSE(platform.windows.at(functions).controls.at(program_controls::strength(2)).style &
                 ui::kStyleGroup);
    EXPECT_FALSE(platform.windows.at(functions).controls.at(program_controls::strength(3)).style &
                 ui::kStyleGroup);
    // The battlefield's buttons are a group of their own; its number reports every change.
    EXPECT_TRUE(platform.windows.at(functions).controls.at(program_controls::kBrontal).style &
                ui::kStyleGroup);
    EXPECT_FALSE(
        platform.windows.at(functions).controls.at(program_controls::kNewBattlefield).style &
        ui::kStyleGroup);
    EXPECT_TRUE(
        platform.windows.at(functions).controls.at(program_controls::kBattlefieldNumber).style &
        ui::kStyleNotify);
    EXPECT_TRUE(platform.windows.at(names).controls.at(names_controls::kName).style &
                ui::kStyleTabStop);
    EXPECT_FALSE(platform.windows.at(names).controls.at(names_controls::kCaption).style &
                 ui::kStyleTabStop);
}

// The program functions as the settings lines fill them: a first start (no settings file)
// offers one "Kanonier" and the two players an empty field gives; what was saved stays.
TEST_F(Options, TheProgramFunctionsOfAFirstStartOfferAGameAtOnce) {
    // Each case writes three settings lines, opens the dialog and reads back the fields. An empty
    // line gives one opponent, two players or strength 2. A strength outside 1 to 3 also falls
    // back to 2, as the cases with "0" and "4" show, while "1" and "3" are kept.
    const int win = display::dialog_window(Dialog::ProgramFunction);
    const struct {
        const char *line9, *line10, *line12;  // opponents, players, strength as read
        const char *opponents, *players;      // the fields shown
        int strength;                         // the strength button shown on
    } cases[] = {
        {"", "", "", "1", "2", 2},   {"3", "5", "1", "3", "5", 1}, {"16", "9", "3", "16", "9", 3},
        {"", "4", "2", "1", "4", 2}, {"2", "", "0", "2", "2", 2},  {"2", "3", "4", "2", "3", 2},
    };
    for (const auto& c : cases) {
        game.settings[9] = c.line9;
        game.settings[10] = c.line10;
        game.settings[12] = c.line12;
        platform.open_window(ui::kTitleWindow, ui::WindowStyle::Title, "", {0, 0, 565, 475});
        dialogs::OpenCommandDialog(Dialog::ProgramFunction);
        // The first part is made a std::string because two plain character pointers cannot be
        // joined with +.
        const std::string what = std::string(c.line9) + "/" + c.line10 + "/" + c.line12;
        EXPECT_EQ(platform.control_text(win, program_controls::kOpponents), c.opponents) << what;
        EXPECT_EQ(platform.control_text(win, program_controls::kPlayerCount), c.players) << what;
        // Checks all three buttons, so a case fails both when the wanted strength is not set and
        // when another one is set beside it.
        for (int k = 1; k <= 3; ++k)
            EXPECT_EQ(platform.check(win, program_controls::strength(k)), k == c.strength ? 1 : 0)
                << what << " " << k;
        // Closing the window on the platform is done here directly and not through the dialog's
        // own code, so the open flag is cleared by hand as well. The next case then opens the
        // dialog afresh with its own settings.
        platform.close_window(win);
        game.open.program_function = false;
    }
}

// The deleted player is the current one. Rows below him move up by one and the count drops, but
// the old last row is not wiped: after deleting player 2 of 4, rows 2 and 3 hold players 3 and 4,
// and row 4 still holds player 4 beyond the count of 3. The turn number itself does not change, so
// after deleting the last row it is 4 with only 3 players left.
TEST_F(Options, DeletingAPlayerMovesTheRowsBelowUp) {
    const struct {
        int current;
        int next_current;               // who holds the turn afterwards
        std::vector<std::string> rows;  // rows 1 to 4 afterwards
    } cases[] = {
        {2, 2, {"Spieler 1", "Spieler 3", "Spieler 4", "Spieler 4"}},
        {1, 1, {"Spieler 2", "Spieler 3", "Spieler 4", "Spieler 4"}},
        // The last row: nobody holds the rest of its turn, which ends once the action is over.
        {4, 4, {"Spieler 1", "Spieler 2", "Spieler 3", "Spieler 4"}},
    };
    for (const auto& c : cases) {
        // Players and start places are separate tables. Emptying the first does not free the
        // places taken in the previous case, which would spoil the count of taken places at the
        // end of the loop.
        game.players = {};
        for (auto& s : game.starts) s.taken = 0;
        players(4);
        game.players.current = c.current;
        game.moves_this_turn = 3;
        game.shots_this_turn = 1;
        // The home must be read before the press, because afterwards the next player's cells may
        // stand in this row.
        const double home_x = state::read_number(c.current, state::kHomeX);
        const double home_y = state::read_number(c.current, state::kHomeY);
        option(options_controls::kDeletePlayer);
        EXPECT_FALSE(game.open.options);
        EXPECT_EQ(game.players.count, 3);
        EXPECT_EQ(game.players.current, c.next_current) << c.current;
        for (int r = 1; r <= 4; ++r)
            EXPECT_EQ(state::read_text(r, state::kName), c.rows[r - 1]) << c.current << " " << r;
        // Row 4 keeps all of the former last player's cells.
        EXPECT_EQ(state::read_number(4, state::kFuel), 40);
        // Fuel was set to 10 times the player number, so 30 in row 2 proves that the cells of
        // player 3 moved along with his name.
        if (c.current == 2) {
            EXPECT_EQ(state::read_number(2, state::kFuel), 30);
        }
        EXPECT_EQ(game.moves_this_turn, 3);
        EXPECT_EQ(game.shots_this_turn, 1);
        // The start table is used from 1 to 50. The freed place is found by its coordinates, as
        // the test does not rely on which entry a player was given.
        for (int k = 1; k <= 50; ++k)
            if (game.starts[k].x == home_x && game.starts[k].y == home_y) {
                EXPECT_EQ(game.starts[k].taken, 0) << "the deleted player's start is free again";
            }
        int taken = 0;
        // A taken entry is marked with -1, so the entries that differ from 0 are counted; adding
        // up the marks themselves would give -3 instead of 3.
        for (int k = 1; k <= 50; ++k) taken += game.starts[k].taken != 0;
        EXPECT_EQ(taken, 3);
    }
    // The last player of all ends the program.
    game.players = {};
    // With one player the deletion brings the count to 0 and the end of the program arrives as an
    // exception. The count is checked after it, which shows that the row was removed before the
    // exception left the handler.
    players(1);
    EXPECT_THROW(option(options_controls::kDeletePlayer), ui::ProgramEnd);
    EXPECT_EQ(game.players.count, 0);
}

// Three presses in a row on the same game, starting from 15 players: the first two are accepted
// and the third is refused. The cells written into row 16 lie beyond the count and show what a new
// row takes over from a former one: group and rounds played stay, while name, capital and home are
// set anew.
TEST_F(Options, PlayersCanBeAddedUpToSeventeen) {
    players(15);
    state::write_number(16, state::kGroup, 3);  // left by a former sixteenth player
    state::write_number(16, state::kRoundsPlayed, 9);
    // The entries are used up in order, one for each names dialog. The first brings a 2 along with
    // the name, yet the group must remain the 3 already in the row. The third must never be asked
    // for.
    platform.entries = {{"Neu", 2}, {"", 0}, {"Zu viel", 0}};
    option(options_controls::kAddPlayer);
    ASSERT_EQ(game.players.count, 16);
    EXPECT_EQ(state::read_text(16, state::kName), "Neu");
    EXPECT_EQ(state::read_number(16, state::kGroup), 3) << "the names dialog sets no group";
    EXPECT_EQ(state::read_number(16, state::kRoundsPlayed), 9);
    EXPECT_EQ(state::read_number(16, state::kCapital), 5000);
    // Fifteen players hold the first fifteen start places, so the sixteenth row gets entry 16.
    EXPECT_EQ(state::read_number(16, state::kHomeX), game.starts[16].x);
    EXPECT_EQ(state::read_number(16, state::kHomeY), game.starts[16].y);
    EXPECT_EQ(platform.captions, std::vector<std::string>{"   Spielername "});
    EXPECT_EQ(platform.preselected, std::vector<int>{0});
    // While the names dialog was up, the window below it was disabled; the next check makes sure
    // that it was enabled again afterwards.
    ASSERT_EQ(platform.below_disabled.size(), 1u);
    EXPECT_TRUE(platform.below_disabled[0]);
    EXPECT_TRUE(platform.window_enabled(ui::kMainWindow));
    EXPECT_FALSE(platform.window_exists(display::dialog_window(Dialog::PlayerNames)));

    // A sixteenth player may still be joined by a seventeenth, with an empty name.
    option(options_controls::kAddPlayer);
    ASSERT_EQ(game.players.count, 17);
    EXPECT_EQ(state::read_text(17, state::kName), "");
    EXPECT_EQ(state::read_number(17, state::kHomeX), 0);  // start entry 17 is (0, 0)
    EXPECT_TRUE(platform.boxes.empty());

    // Not by an eighteenth.
    option(options_controls::kAddPlayer);
    EXPECT_EQ(game.players.count, 17);
    ASSERT_EQ(platform.boxes.size(), 1u);
    EXPECT_EQ(platform.boxes[0].text, "Maximale Spieleranzahl erreicht.");
    EXPECT_EQ(platform.boxes[0].symbol, 0);
    EXPECT_EQ(platform.boxes[0].buttons, "ok");
    EXPECT_EQ(platform.boxes[0].default_button, 1);
    // Still two captions after three presses: the limit is tested before the names dialog opens,
    // so the refused player is not asked for a name.
    EXPECT_EQ(platform.captions.size(), 2u);
    EXPECT_FALSE(game.open.options) << "the box comes after the dialog has gone";
}

// Over the network a player added sits at the computer of the player who added him, whatever
// a former player of that row sat at; in any other game the cell stays empty.
TEST_F(Options, APlayerAddedSitsAtTheComputerOfThePlayerWhoAddedHim) {
    // Player 2 adds the new one. The rows around him hold "0", "7" and "9", all different from his
    // own seat, so copying from a wrong row or keeping the old cell shows at once. With an empty
    // seat the leftover "9" must be cleared too.
    const struct {
        const char* adder_seat;
        const char* added_seat;
    } cases[] = {{"4", "4"}, {"", ""}};
    for (const auto& c : cases) {
        // Run again by hand so that the second case starts from a fresh game and not with the four
        // players of the first.
        SetUp();
        players(3);
        state::write_text(1, state::kNetworkSeat, "0");
        state::write_text(2, state::kNetworkSeat, c.adder_seat);
        state::write_text(3, state::kNetworkSeat, "7");
        state::write_text(4, state::kNetworkSeat, "9");  // left by a former fourth player
        game.players.current = 2;
        platform.entries = {{"Neu", 0}};
        option(options_controls::kAddPlayer);
        ASSERT_EQ(game.players.count, 4);
        EXPECT_EQ(state::read_text(4, state::kNetworkSeat), c.added_seat) << c.adder_seat;
    }
}

// The names field takes at most 32767 characters: the longest name, and with it the longest
// mine greeting, that a saved game holds.
TEST_F(Options, ANameHoldsAtMost32767Characters) {
    // An umlaut takes two bytes in UTF-8, so this string has 40000 characters in 80000 bytes. Cut
    // to 32767 characters it keeps 65534 bytes, which shows that the limit counts characters and
    // not bytes, and that no character is cut in half.
    std::string umlauts;
    for (int i = 0; i < 40000; ++i) umlauts += "ü";
    const struct {
        std::string typed;
        std::string name;
    } cases[] = {
        {"Anna", "Anna"},
        {std::string(32767, 'a'), std::string(32767, 'a')},
        {std::string(32768, 'a'), std::string(32767, 'a')},
        {umlauts, umlauts.substr(0, 2 * 32767)},
    };
    players(1);
    for (const auto& c : cases) {
        platform.entries = {{c.typed, 0}};
        option(options_controls::kAddPlayer);
        ASSERT_GE(game.players.count, 2);
        // The players of earlier cases stay in the table, so the new name is read from the last
        // row: row 2 in the first case, row 5 in the fourth.
        const std::string name = state::read_text(game.players.count, state::kName);
        EXPECT_EQ(name.size(), c.name.size()) << c.typed.size();
        // Compared as a truth value because EXPECT_EQ would print both strings in full, tens of
        // thousands of characters, when they differ.
        EXPECT_TRUE(name == c.name) << c.typed.size();
    }
}

// Fills state on both sides of the line a restart draws. Player rows, start places, mines and fog
// begin anew; the turn with its moves and shots, the wind, depots, impacts and market prices stay
// as they were.
TEST_F(Options, ARestartClearsMinesAndFogAndKeepsTheTurn) {
    players(3);
    game.players.current = 2;
    game.moves_this_turn = 4;
    game.shots_this_turn = 2;
    // The first and the last entry of the mine and fog tables are filled, so a clearing loop that
    // misses either end is caught.
    game.mines[1] = {420, 300, "Hallo", "zwei"};
    game.mines[1000] = {20, 40, "Tschüss", ""};
    game.fog[1] = {440, 300, 3};
    game.fog[100] = {1, 2, 5};
    game.wind = {9, 90, "O"};
    game.depots[3] = {200, 200};
    game.impacts[5] = {300, 100};
    game.market.price[2] = 17;
    state::write_text(1, state::kSummitMarks, "X----");
    state::write_number(2, state::kDeliveryDays, 4);
    option(options_controls::kRestart);
    EXPECT_FALSE(game.open.options);
    for (int p = 1; p <= 3; ++p) {
        EXPECT_EQ(state::read_text(p, state::kName), "Spieler " + std::to_string(p));
        // With three players the group formula gives 1, 2 and 3, the same as the row number, so
        // the group must have survived the restart.
        EXPECT_EQ(state::read_number(p, state::kGroup), p);
        // The tanks stood at 400 + 20 * p before; now each is back on the start entry with its
        // row's number.
        EXPECT_EQ(state::read_number(p, state::kTankX), game.starts[p].x) << p;
        EXPECT_EQ(state::read_number(p, state::kTankY), game.starts[p].y) << p;
        EXPECT_EQ(state::read_number(p, state::kFuel), 1000);
        EXPECT_EQ(state::read_number(p, state::kPoints), 0);
        EXPECT_EQ(state::read_number(p, state::kRoundsPlayed), p) << "kept by a new row";
        EXPECT_EQ(game.starts[p].taken, -1);
    }
    EXPECT_EQ(state::read_text(1, state::kSummitMarks), "-----");
    EXPECT_EQ(game.starts[4].taken, 0);
    for (int i = 1; i <= 1000; ++i) {
        const state::Mine& m = game.mines[i];
        // ASSERT stops at the first entry that is not empty, where EXPECT could report up to a
        // thousand.
        ASSERT_TRUE(m.x == 0 && m.y == 0 && m.greeting.empty() && m.text2.empty()) << i;
    }
    for (int i = 1; i <= 100; ++i)
        ASSERT_TRUE(game.fog[i].x == 0 && game.fog[i].y == 0 && game.fog[i].rounds == 0) << i;
    EXPECT_EQ(game.players.current, 2);
    EXPECT_EQ(game.moves_this_turn, 4);
    EXPECT_EQ(game.shots_this_turn, 2);
    EXPECT_EQ(game.wind.label, "O");
    EXPECT_EQ(game.depots[3].x, 200);
    EXPECT_EQ(game.impacts[5].x, 300);
    EXPECT_EQ(game.market.price[2], 17);
}

// Follows one save from the message on the status strip to the file, and then checks that
// cancelling writes nothing.
TEST_F(Options, SpielSpeichernWritesTheGameAndGoesOn) {
    players(2);
    platform.record_ops = true;
    // The font is set before the press because the expected position below is worked out from the
    // text's width.
    platform.set_font("times new roman", 16);
    option(options_controls::kSave);
    EXPECT_FALSE(game.open.options);
    EXPECT_TRUE(platform.boxes.empty());
    // The status strip says so in its middle, as it shows a height, until it is drawn again.
    const auto said = platform.texts("Spiel gespeichert");
    ASSERT_EQ(said.size(), 1u);
    // Centred on the 1000 wide client area: the text begins half its own width to the left of x
    // 500.
    EXPECT_EQ(said[0].x, 1000 / 2 - platform.text_width("Spiel gespeichert") / 2);
    EXPECT_EQ(said[0].y, 3);
    ASSERT_FALSE(platform.copies.empty());
    // The last copy starts at y 0 and is 20 high, which takes in the message drawn at y 3.
    EXPECT_EQ(platform.copies.back().y, 0);
    EXPECT_EQ(platform.copies.back().h, 20);
    // The earlier drawing is dropped first, so the two checks after the repaint see only what the
    // repaint drew. The 7 points come from 7 * p for player 1.
    platform.clear_ops();
    display::repaint_status_strip();
    EXPECT_TRUE(platform.texts("Spiel gespeichert").empty());
    EXPECT_EQ(platform.texts("Spieler 1, 7 Punkte").size(), 1u);
    state::TextReader file("sp_stand.dat");
    EXPECT_EQ(file.line_count(), 4516u);
    EXPECT_EQ(file.read_line(), "Spieler 1");
    // "Abbruch" only closes the dialog.
    const std::string before = read_file("sp_stand.dat");
    option(options_controls::kCancel);
    EXPECT_FALSE(game.open.options);
    EXPECT_EQ(game.players.count, 2);
    EXPECT_EQ(read_file("sp_stand.dat"), before);
}

// "Spieler dazu" opens the names dialog as the game's own look has it, on the main window.
TEST_F(Options, TheNamesDialogOfANewPlayerHasItsLook) {
    players(2);
    platform.entries = {{"Neu", 0}};
    option(options_controls::kAddPlayer);
    ASSERT_EQ(platform.names_dialogs.size(), 1u);
    // By now the dialog itself is closed; the platform keeps a record of each names dialog, and
    // the look is checked on that.
    const headless::Window& w = platform.names_dialogs[0];
    // 500 and 350 are half the width and height of the client area set up by the fixture.
    expect_names_dialog_look(w, 500, 350);
    ASSERT_EQ(w.controls.count(names_controls::kCaption), 1u);
    EXPECT_EQ(w.controls.at(names_controls::kCaption).text, "   Spielername ");
}

}  // namespace
