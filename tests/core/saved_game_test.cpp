/*
 * Checks that the global state::game survives a trip through sp_stand.dat, and that a load which
 * is refused leaves it as it was. Most tests build a game with three_player_game(), save it, read
 * the file as lines, change one of them if need be, load again and compare two saved_state() texts
 * taken before and after. The line numbers used throughout rest on the layout: 50 lines for each
 * player, a line "-1", then 4415 lines whose number does not depend on the players. With three
 * players the part after the rows therefore starts at index 150, and one player more or less moves
 * it by 50.
 */
#include "state/saved_game.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dialogs/options_dialog.h"
#include "setup_platform.h"
#include "state/game.h"
#include "state/map.h"
#include "state/numbers.h"
#include "state/player_table.h"
#include "state/text_file.h"

namespace {

using state::game;

// Everything the saved game holds, as one text to compare.
std::string saved_state() {
    // Each value ends in a line feed so that neighbours cannot run together: "1" and "23" must not
    // compare equal to "12" and "3".
    std::string s;
    auto add = [&](const std::string& t) { s += t + "\n"; };
    auto num = [&](double v) { add(state::number_to_text(v)); };
    const state::PlayerTable& t = game.players;
    num(t.count);
    num(t.current);
    // All twenty rows are taken, not just the first `count`, so a refused load that left something
    // in an unused row would show as well.
    for (int p = 1; p <= 20; ++p)
        for (int c = 1; c <= state::kColumns; ++c) add(t.cells[p][c]);
    for (const auto& f : game.fog) num(f.x), num(f.y), num(f.rounds);
    for (const auto& d : game.depots) num(d.x), num(d.y);
    for (const auto& m : game.mines) num(m.x), num(m.y), add(m.greeting), add(m.text2);
    for (const auto& i : game.impacts) num(i.x), num(i.y);
    num(game.wind.strength);
    num(game.wind.direction);
    add(game.wind.label);
    num(game.shots_this_turn);
    // The file holds only `taken` for a start position. x and y are compared too, which is why a
    // test that resets the game has to call fill_fixed_positions() before it loads.
    for (const auto& st : game.starts) num(st.x), num(st.y), num(st.taken);
    num(game.old_game);
    return s;
}

// Gives the lines without their ends, counted from 0, while players, columns and table entries
// count from 1. Column c of player p is thus line (p - 1) * 50 + c - 1.
std::vector<std::string> file_lines(const std::string& name) {
    state::TextReader in(name);
    std::vector<std::string> all;
    while (!in.eof()) all.push_back(in.read_line());
    return all;
}

// FreshGame moves each test into an empty folder of its own, so the bare name sp_stand.dat never
// meets a file left by another test.
class SavedGame : public FreshGame<> {
  protected:
    void SetUp() override { FreshGame<>::SetUp(); }

    // Three players part-way through a game; every table holds values of its own.
    static void three_player_game() {
        // The empty first name fills index 0, as rows are numbered from 1.
        const char* const names[] = {"", "Anna", "Bert", "Carla"};
        for (int p = 1; p <= 3; ++p) {
            state::add_row();
            state::write_text(p, state::kName, names[p]);
            // Groups 1 to 3 are values a load accepts; the damage cases below have group 5
            // refused.
            state::write_number(p, state::kGroup, p);
            // The positions have to lie on the 20-unit grid, or the load would refuse the file:
            // player 1 stands at 120, 240 and player 3 at 160, 320.
            state::write_number(p, state::kTankX, 100 + 20 * p);
            state::write_number(p, state::kTankY, 200 + 40 * p);
            // The half gives a number with a decimal point to save: player 1 has 4322.5.
            state::write_number(p, state::kCapital, 4321.5 + p);
            state::write_number(p, state::kRoundsPlayed, p);
        }
        // Five characters, each "-" or "X"; a load refuses a shorter text or other letters.
        state::write_text(2, state::kSummitMarks, "-X--X");
        state::write_text(3, 17, "17.25");  // a spare column that no rule reads
        game.players.current = 2;
        // x, y and rounds differ within most entries, so swapped fields show up: fog 2 is 2, 3, 2
        // and fog 100 is 100, 101, 4.
        for (int i = 1; i <= 100; ++i) game.fog[i] = {double(i), double(i + 1), double(i % 6)};
        for (int i = 1; i <= 10; ++i) game.depots[i] = {20.0 * i, 40.0 * i};
        // Steps of 37 fill 28 mines spread over the table and end exactly on the last one, 1 + 27
        // * 37 = 1000. The mines between stay empty, so both kinds are saved.
        for (int i = 1; i <= 1000; i += 37)
            game.mines[i] = {20.0 * (i % 60), 20.0 * (i % 40), "Gruß " + std::to_string(i), ""};
        game.mines[1000].text2 = "zweiter Text";
        // Fractions in x and negative numbers in y: mark 1 is 3.5, -1.
        for (int i = 1; i <= 20; ++i) game.impacts[i] = {3.5 * i, -1.0 * i};
        game.wind = {7, 225, "SW"};
        game.shots_this_turn = 1;
    }
};

TEST_F(SavedGame, AThreePlayerGameSavesIn4566LinesAndLoadsBackWhole) {
    three_player_game();
    ASSERT_TRUE(state::save_game());
    const std::vector<std::string> lines = file_lines("sp_stand.dat");
    // 3 * 50 player lines, the "-1", 100 * 3 fog, 10 * 2 depots, 1000 * 4 mines, 20 * 2 impact
    // marks, the current player, 3 for the wind, the shots and 50 start positions make 4566.
    ASSERT_EQ(lines.size(), 4566u);
    // The blocks, each at its place.
    EXPECT_EQ(lines[0], "Anna");
    EXPECT_EQ(lines[1], "1");
    EXPECT_EQ(lines[4], "4322.5");
    EXPECT_EQ(lines[50 + 6], "-X--X");
    EXPECT_EQ(lines[100], "Carla");
    // This line closes the player rows; the fog starts right after it.
    EXPECT_EQ(lines[150], "-1");
    EXPECT_EQ(lines[151], "1");  // fog 1: x, y, rounds
    EXPECT_EQ(lines[153], "1");
    // Fog 100 comes after 99 entries of three lines, 99 * 3 = 297.
    EXPECT_EQ(lines[151 + 297], "100");  // fog 100 x
    EXPECT_EQ(lines[451], "20");         // depot 1 x
    EXPECT_EQ(lines[470], "400");        // depot 10 y
    EXPECT_EQ(lines[471], "20");         // mine 1: x, greeting, y, second text
    EXPECT_EQ(lines[472], "Gruß 1");
    EXPECT_EQ(lines[473], "20");
    EXPECT_EQ(lines[474], "");
    // Mine 1000 comes after 999 mines of four lines, and its second text is the fourth line: 999 *
    // 4 + 3 = 3999.
    EXPECT_EQ(lines[471 + 3999], "zweiter Text");
    EXPECT_EQ(lines[4471], "3.5");  // impact mark 1
    EXPECT_EQ(lines[4472], "-1");
    EXPECT_EQ(lines[4511], "2");  // current player
    EXPECT_EQ(lines[4512], "7");
    EXPECT_EQ(lines[4513], "225");
    EXPECT_EQ(lines[4514], "SW");
    EXPECT_EQ(lines[4515], "1");   // shots this turn
    EXPECT_EQ(lines[4516], "-1");  // start position 1 taken ...
    EXPECT_EQ(lines[4519], "0");   // ... 4 free
    // file_lines() drops the line ends, so the CR LF is checked on the raw bytes: four letters and
    // two for the end.
    EXPECT_EQ(read_file("sp_stand.dat").substr(0, 6), "Anna\r\n");

    // Saving again writes the same file.
    const std::string first = read_file("sp_stand.dat");
    ASSERT_TRUE(state::save_game());
    EXPECT_EQ(read_file("sp_stand.dat"), first);

    // The file has no line for this flag, and a loaded game is expected to have it on. It is set
    // before the snapshot so that the two texts can be equal.
    game.old_game = true;
    const std::string before = saved_state();
    // Starting from an empty game proves that the values compared come from the file and were not
    // simply left in memory.
    game = state::Game{};
    state::fill_fixed_positions();
    ASSERT_EQ(state::load_saved_game(), state::LoadResult::Loaded);
    EXPECT_TRUE(game.old_game);
    EXPECT_EQ(game.players.count, 3);
    EXPECT_EQ(saved_state(), before);
    EXPECT_EQ(game.last_impact, 0);  // the next impact goes to mark 1
}

TEST_F(SavedGame, TextsSurviveARoundTrip) {
    three_player_game();
    const std::string texts[] = {"-1", "Müller, Jörg",    "\"Der Große\"", "a,\"b,c\",d",
                                 "",   "  Leerzeichen  ", "ÄÖÜäöüß €",     "Computer 1"};
    // Each text takes two mines, one for the greeting and one for the second text: 1 and 2, then 3
    // and 4, up to 15 and 16. The earlier ones stay in the game and are saved again with each
    // later text.
    int mine = 1;
    for (const std::string& text : texts) {
        // The name of player 1: "-1" there would have ended the players at once.
        state::write_text(1, state::kName, text);
        game.mines[mine].greeting = text;
        game.mines[mine + 1].text2 = text;
        ASSERT_TRUE(state::save_game());
        game.old_game = true;
        const std::string before = saved_state();
        game = state::Game{};
        state::fill_fixed_positions();
        ASSERT_EQ(state::load_saved_game(), state::LoadResult::Loaded) << text;
        EXPECT_EQ(state::read_text(1, state::kName), text);
        EXPECT_EQ(game.mines[mine].greeting, text);
        EXPECT_EQ(game.mines[mine + 1].text2, text);
        EXPECT_EQ(saved_state(), before) << text;
        mine += 2;
    }
    // A name with a line break cannot shift the lines after it.
    state::write_text(2, state::kName, "zwei\r\nZeilen");
    ASSERT_TRUE(state::save_game());
    EXPECT_EQ(file_lines("sp_stand.dat").size(), 4566u);
    ASSERT_EQ(state::load_saved_game(), state::LoadResult::Loaded);
    EXPECT_EQ(state::read_text(2, state::kName), "zwei  Zeilen");
}

TEST_F(SavedGame, AMissingFileChangesNothing) {
    three_player_game();
    // The folder is still empty here, as nothing has been saved yet.
    const std::string before = saved_state();
    EXPECT_EQ(state::load_saved_game(), state::LoadResult::Missing);
    EXPECT_NE(state::load_saved_game(), state::LoadResult::Loaded);
    EXPECT_EQ(saved_state(), before);
}

TEST_F(SavedGame, DamagedFilesAreRefusedWithTheGameUntouched) {
    three_player_game();
    ASSERT_TRUE(state::save_game());
    const std::vector<std::string> good = file_lines("sp_stand.dat");
    const std::string good_text = read_file("sp_stand.dat");
    using Lines = std::vector<std::string>;
    const struct {
        const char* what;
        std::function<void(Lines&)> damage;
    } cases[] = {
        {"the last line missing", [](Lines& l) { l.pop_back(); }},
        {"cut in the middle of the mines", [](Lines& l) { l.resize(2000); }},
        {"cut by 50 lines", [](Lines& l) { l.resize(l.size() - 50); }},
        {"text for a fog value", [](Lines& l) { l[151] = "Nebel"; }},
        {"two numbers in one line", [](Lines& l) { l[152] = "1,5"; }},
        {"text for a mine's x", [](Lines& l) { l[471] = "x"; }},
        {"a number followed by text", [](Lines& l) { l[451] = "20 Meter"; }},
        {"an empty number line", [](Lines& l) { l[4512] = ""; }},
        {"text for the current player", [](Lines& l) { l[4511] = "zwei"; }},
        {"current player 0", [](Lines& l) { l[4511] = "0"; }},
        {"current player 5 of 3", [](Lines& l) { l[4511] = "5"; }},
        {"current player 1.5", [](Lines& l) { l[4511] = "1.5"; }},
        {"text for the capital", [](Lines& l) { l[4] = "reich"; }},
        {"a tank beside the grid", [](Lines& l) { l[40] = "125"; }},
        {"a tank beyond the map", [](Lines& l) { l[41] = "800"; }},
        {"tank picture 21", [](Lines& l) { l[37] = "21"; }},
        {"group 5", [](Lines& l) { l[1] = "5"; }},
        {"summit marks too short", [](Lines& l) { l[6] = "----"; }},
        {"summit marks with other letters", [](Lines& l) { l[6] = "--O--"; }},
        {"no end of the players", [](Lines& l) { l[150] = "Dora"; }},
        {"the end of the players moved", [](Lines& l) { l.insert(l.begin() + 150, "extra"); }},
        {"eighteen players", [](Lines& l) { l.insert(l.begin(), 15 * 50, "0"); }},
        {"no players", [](Lines& l) { l.erase(l.begin(), l.begin() + 150); }},
        {"a file of the high scores",
         [](Lines& l) {
             l = {"1234", "Max", "900", "Moritz", "12345"};
         }},
        {"an empty file", [](Lines& l) { l.clear(); }},
    };
    for (const auto& c : cases) {
        // Each case damages its own copy, so exactly one fault is tested at a time.
        Lines damaged = good;
        c.damage(damaged);
        write_file("sp_stand.dat", crlf_lines(damaged));
        if (damaged.empty()) write_file("sp_stand.dat", "");
        // The name in memory now differs from the "Anna" in the file. A load that copied the first
        // row before it found the damage would change the snapshot.
        game.players.cells[1][state::kName] = "vorher";
        const std::string before = saved_state();
        EXPECT_EQ(state::load_saved_game(), state::LoadResult::Damaged) << c.what;
        EXPECT_EQ(saved_state(), before) << c.what;
    }
    // Random bytes, and random bytes that have the right number of lines.
    uint32_t seed = 99;
    // A generator with a fixed seed, so a failure comes back with the same bytes on each run. The
    // unsigned arithmetic wraps at 32 bits, and the top eight bits become the byte.
    auto next_byte = [&] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<char>(seed >> 24);
    };
    std::string noise;
    for (int i = 0; i < 100000; ++i) noise += next_byte();
    std::string noisy_lines;
    for (int line = 0; line < 4566; ++line) {
        for (int k = 0; k < 3; ++k) {
            char ch = next_byte();
            // A stray CR or LF would add a line. With both replaced the file keeps its 4566 lines
            // and has to be refused for its content.
            noisy_lines += ch == '\n' || ch == '\r' ? 'x' : ch;
        }
        noisy_lines += "\r\n";
    }
    for (const std::string& bytes : {noise, noisy_lines}) {
        write_file("sp_stand.dat", bytes);
        const std::string before = saved_state();
        EXPECT_EQ(state::load_saved_game(), state::LoadResult::Damaged);
        EXPECT_EQ(saved_state(), before);
    }
    // Line feeds alone are fine.
    std::string lf = good_text;
    // Erasing one character at the place found removes the CR and leaves the LF; the loop ends
    // when no pair is left.
    for (size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.erase(at, 1);
    write_file("sp_stand.dat", lf);
    EXPECT_EQ(state::load_saved_game(), state::LoadResult::Loaded);
}

// A line is at most as long as the longest the game writes (a mine's greeting: "Ein Gruß von "
// and a name of at most 32767 characters); the current player is at most one above the count,
// as it is after the last row has left in its turn.
TEST_F(SavedGame, LinesAndTheCurrentPlayerStayWithinWhatTheGameWrites) {
    three_player_game();
    ASSERT_TRUE(state::save_game());
    const std::vector<std::string> good = file_lines("sp_stand.dat");
    const size_t name = state::kLongestName;
    // In UTF-8 an "ü" takes two bytes, so this name has twice as many bytes as the plain one. It
    // must still load, which shows that the limit counts characters.
    std::string umlauts;
    for (size_t i = 0; i < name; ++i) umlauts += "ü";
    // The words before the name are 13 characters, so the longest greeting has 32767 + 13 = 32780.
    // A name of 32768 is shorter than that and still refused: names have a limit of their own.
    const std::string greeting = "Ein Gruß von " + std::string(name, 'g');
    using Lines = std::vector<std::string>;
    const struct {
        const char* what;
        std::function<void(Lines&)> change;
        bool loads;
    } cases[] = {
        {"current player 4 of 3", [](Lines& l) { l[4511] = "4"; }, true},
        {"current player 5 of 3", [](Lines& l) { l[4511] = "5"; }, false},
        {"the longest name", [&](Lines& l) { l[50] = std::string(name, 'n'); }, true},
        {"the longest name in umlauts", [&](Lines& l) { l[50] = umlauts; }, true},
        {"a name one character longer", [&](Lines& l) { l[50] = std::string(name + 1, 'n'); },
         false},
        {"the longest greeting", [&](Lines& l) { l[472] = greeting; }, true},
        {"a greeting one character longer", [&](Lines& l) { l[472] = greeting + "!"; }, false},
        {"a second text of 2 MB", [](Lines& l) { l[474] = std::string(2u << 20, 't'); }, false},
        {"a spare cell of 2 MB", [](Lines& l) { l[7] = std::string(2u << 20, 's'); }, false},
        {"one line of 2 MB", [](Lines& l) { l = {std::string(2u << 20, '1')}; }, false},
    };
    for (const auto& c : cases) {
        Lines changed = good;
        c.change(changed);
        write_file("sp_stand.dat", crlf_lines(changed));
        game.players.cells[1][state::kName] = "vorher";
        const std::string before = saved_state();
        EXPECT_EQ(state::load_saved_game(),
                  c.loads ? state::LoadResult::Loaded : state::LoadResult::Damaged)
            << c.what;
        if (!c.loads) {
            EXPECT_EQ(saved_state(), before) << c.what;
            // The file still holds the refused lines, so saving and comparing makes sense only for
            // cases that load.
            continue;
        }
        // What loads saves to the same lines.
        ASSERT_TRUE(state::save_game());
        // Compared inside EXPECT_TRUE, a failure names the case and does not print thousands of
        // lines.
        EXPECT_TRUE(file_lines("sp_stand.dat") == changed) << c.what;
    }
}

TEST_F(SavedGame, AFailedSaveSaysSoAndKeepsTheOldFile) {
    three_player_game();
    dialogs::SaveGameOption();
    // A save that works opens no message box, so the single box counted further down belongs to
    // the failure.
    EXPECT_TRUE(platform.boxes.empty());
    const std::string old = read_file("sp_stand.dat");
    ASSERT_EQ(file_lines("sp_stand.dat").size(), 4566u);

    // The game now differs from the file, so a save that got through in spite of the failure would
    // be noticed in the last comparison.
    state::write_text(1, state::kName, "Neu");
    std::filesystem::create_directory("sp_stand.dat.tmp");  // the new file cannot be made
    EXPECT_FALSE(state::save_game());
    dialogs::SaveGameOption();
    ASSERT_EQ(platform.boxes.size(), 1u);
    EXPECT_EQ(platform.boxes[0].text, "Das Spiel konnte nicht gespeichert werden!");
    EXPECT_EQ(read_file("sp_stand.dat"), old);
}

// A saved game written line by line from the file's layout, not by the game: Bert's group
// cell is empty (a player added during a game has none) and the large and the tiny numbers
// are in exponent form.
TEST_F(SavedGame, AFileWrittenByHandLoads) {
    using Lines = std::vector<std::string>;
    auto row = [](const std::string& name, const std::string& group, const std::string& points,
                  const std::string& capital, const std::string& x, const std::string& y) {
        // Index 0 is there only so that the cells can be given by column number; it is cut off on
        // return, which leaves 50 lines. Columns not listed stay empty.
        std::vector<std::string> r(51);
        const std::vector<std::pair<int, std::string>> cells = {
            {1, name},    {2, group},   {3, "0"},    {4, points}, {5, capital}, {6, "0"},
            {7, "-----"}, {9, "3"},     {10, "500"}, {11, "10"},  {12, "10"},   {13, "5"},
            {14, "1"},    {15, "1000"}, {20, "0"},   {21, "0"},   {22, "0"},    {23, "0"},
            {24, "0"},    {25, "0"},    {29, "0"},   {31, "45"},  {32, "180"},  {33, "15"},
            {34, "10"},   {35, "12"},   {36, "100"}, {37, "100"}, {38, "2"},    {39, "0"},
            {40, "0"},    {41, x},      {42, y},     {43, x},     {44, y},      {45, "300"}};
        for (const auto& [c, text] : cells) r[c] = text;
        return std::vector<std::string>(r.begin() + 1, r.end());
    };
    // The current player is Bert, or nobody when Bert's row was the last and left in his turn:
    // the rules write one above the count then.
    for (const std::string current : {"2", "3"}) {
        SCOPED_TRACE("current player " + current);
        game = state::Game{};
        std::vector<std::string> l;
        for (const auto& r : {row("Anna", "2", "2.5E+013", "1.23456789012346E+015", "40", "60"),
                              row("Bert", "", "7", "4999.5", "1180", "780")})
            l.insert(l.end(), r.begin(), r.end());
        auto add = [&](const std::vector<std::string>& lines) {
            l.insert(l.end(), lines.begin(), lines.end());
        };
        l.push_back("-1");
        for (int i = 1; i <= 100; ++i)
            add(i == 1 ? Lines{"300", "300", "2"} : Lines{"0", "0", "0"});
        for (int i = 1; i <= 10; ++i) add(i == 10 ? Lines{"1180", "780"} : Lines{"0", "0"});
        for (int i = 1; i <= 1000; ++i)
            add(i == 1 ? Lines{"40", "Ein Gruß von Anna", "60", ""} : Lines{"0", "", "0", ""});
        for (int i = 1; i <= 20; ++i) add(i == 1 ? Lines{"1.5E-007", "700"} : Lines{"0", "0"});
        l.insert(l.end(), {current, "12", "225", "SW", "1"});
        for (int i = 1; i <= 50; ++i) l.push_back(i <= 2 ? "-1" : "0");
        // Two rows of 50 lines and the 4416 that follow them, the "-1" included. This guards the
        // hand-made file itself before the load is judged.
        ASSERT_EQ(l.size(), 50u * 2 + 4416);
        write_file("sp_stand.dat", crlf_lines(l));

        ASSERT_EQ(state::load_saved_game(), state::LoadResult::Loaded);
        EXPECT_EQ(game.players.count, 2);
        EXPECT_EQ(game.players.current, std::stoi(current));
        // The empty cell has to stay an empty text and not turn into "0".
        EXPECT_EQ(state::read_text(2, state::kGroup), "");
        EXPECT_EQ(state::read_text(1, state::kGroup), "2");
        EXPECT_EQ(state::read_number(1, state::kCapital), 1.23456789012346e15);
        EXPECT_EQ(state::read_number(1, state::kPoints), 2.5e13);
        EXPECT_EQ(state::read_number(2, state::kTankX), 1180);
        EXPECT_EQ(game.fog[1].rounds, 2);
        EXPECT_EQ(game.depots[10].y, 780);
        EXPECT_EQ(game.mines[1].greeting, "Ein Gruß von Anna");
        EXPECT_EQ(game.mines[1].y, 60);
        // The exponent form "1.5E-007", with its three digits, is read as a number like any other.
        EXPECT_EQ(game.impacts[1].x, 1.5e-7);
        EXPECT_EQ(game.impacts[1].y, 700);
        EXPECT_EQ(game.wind.label, "SW");
        EXPECT_EQ(game.wind.direction, 225);
        EXPECT_EQ(game.shots_this_turn, 1);
        EXPECT_EQ(game.starts[2].taken, -1);
        EXPECT_EQ(game.starts[3].taken, 0);
    }
}

}  // namespace
