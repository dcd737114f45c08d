#include "state/settings.h"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "dialogs/dialog_events.h"
#include "setup_platform.h"
#include "state/game.h"
#include "state/text_file.h"
#include "ui/events.h"

namespace {

using display::Dialog;
using state::game;

class SettingsFile : public FreshGame<> {
  protected:
    void SetUp() override {
        FreshGame<>::SetUp();
        platform.open_window(ui::kTitleWindow, ui::WindowStyle::Title, "", {0, 0, 565, 475});
    }

    // The program-function dialog as game setup shows it, then one of its buttons.
    void open_dialog() { dialogs::OpenCommandDialog(Dialog::ProgramFunction); }
    void press(int id) { press_control(Dialog::ProgramFunction, id); }

    const int win = display::dialog_window(Dialog::ProgramFunction);
};

TEST_F(SettingsFile, SpeichernOnAFirstStartWritesTwentyLinesThatTheNextStartShows) {
    state::read_settings_file();
    EXPECT_EQ(game.settings_count, 20);
    EXPECT_EQ(game.players.count, 2);
    // The empty mode line shows "Multispieler Modus" on, the only mode that can be chosen: the
    // player types the number only. A first start offers two players, one opponent of strength
    // "Kanonier" for the game against the computer.
    open_dialog();
    EXPECT_EQ(platform.check(win, 352), 1);
    EXPECT_EQ(platform.check(win, 351), 0);
    EXPECT_EQ(platform.control_text(win, 202), "2");
    EXPECT_EQ(platform.control_text(win, 203), "1");
    EXPECT_EQ(platform.check(win, 357), 1);
    platform.set_control_text(win, 202, "4");
    press(302);
    EXPECT_FALSE(game.open.program_function);
    EXPECT_FALSE(platform.window_exists(win));
    EXPECT_TRUE(platform.window_enabled(ui::kTitleWindow));
    EXPECT_EQ(read_file("panzer.log"), crlf_lines({"Version 1.02",
                                                   "2",
                                                   "",
                                                   "",
                                                   "Start",
                                                   "Start",
                                                   "",
                                                   "",
                                                   "1",
                                                   "4",
                                                   "0",
                                                   "2",
                                                   "",
                                                   "",
                                                   "",
                                                   "",
                                                   "",
                                                   "",
                                                   "",
                                                   ""}));

    // The next start.
    game = state::Game{};
    state::read_settings_file();
    EXPECT_EQ(game.players.count, 4);
    open_dialog();
    EXPECT_EQ(platform.check(win, 352), 1);
    EXPECT_EQ(platform.check(win, 351), 0);
    EXPECT_EQ(platform.control_text(win, 202), "4");
}

TEST_F(SettingsFile, OkTakesTheDialogIntoTheLinesButLeavesTheFile) {
    const std::string before = crlf_lines(
        {"Version 1.02", "1", "drei", "vier", "", "", "x", "y", "5", "7", "sound", "zwölf"});
    write_file("panzer.log", before);
    state::read_settings_file();
    EXPECT_EQ(game.settings_count, 12);
    // The game against the computer of line 2 is shown on, and no other mode with it.
    open_dialog();
    EXPECT_EQ(platform.check(win, 351), 1);
    EXPECT_EQ(platform.check(win, 352), 0);
    EXPECT_EQ(platform.control_text(win, 202), "7");
    platform.set_control_text(win, 202, "");
    press(301);
    EXPECT_EQ(read_file("panzer.log"), before);
    // A line 12 that names no strength shows "Kanonier", which " OK " takes.
    const char* const expected[] = {
        "", "Version 1.02", "1", "drei", "vier", "Start", "Start", "", "", "5", "", "0", "2"};
    for (int i = 1; i <= 12; ++i) EXPECT_EQ(game.settings[i], expected[i]) << "line " << i;

    // "Speichern" writes the twelve lines back, the unused ones as they were read; the empty
    // player count is shown as the two players it gives.
    open_dialog();
    press(302);
    EXPECT_EQ(read_file("panzer.log"), crlf_lines({"Version 1.02", "1", "drei", "vier", "Start",
                                                   "Start", "", "", "5", "2", "0", "2"}));
}

TEST_F(SettingsFile, OpponentsAndStrengthGoToLinesNineAndTwelveAndComeBack) {
    // A file of ten lines: "Speichern" with a strength chosen writes twelve.
    write_file("panzer.log", crlf_lines({"Version 1.02", "2", "", "", "", "", "", "", "", "4"}));
    state::read_settings_file();
    open_dialog();
    EXPECT_EQ(platform.control_text(win, 203), "1");
    for (int id = 356; id <= 358; ++id) EXPECT_EQ(platform.check(win, id), id == 357) << id;
    platform.set_check(win, 352, 0);
    platform.set_check(win, 351, 1);
    platform.set_control_text(win, 203, "3");
    platform.set_check(win, 357, 0);
    platform.set_check(win, 358, 1);
    press(302);
    EXPECT_EQ(read_file("panzer.log"), crlf_lines({"Version 1.02", "1", "", "", "Start", "Start",
                                                   "", "", "3", "4", "0", "3"}));
    // Each strength, read at the next start, is shown and written back as it was; a line that
    // names none shows "Kanonier", which is written.
    const struct {
        const char* line12;
        int on;  // the radio button shown on
        const char* written;
    } cases[] = {{"1", 356, "1"}, {"2", 357, "2"}, {"3", 358, "3"},
                 {"", 357, "2"},  {"4", 357, "2"}, {"zwölf", 357, "2"}};
    for (const auto& c : cases) {
        game = state::Game{};
        write_file("panzer.log", crlf_lines({"Version 1.02", "1", "", "", "Start", "Start", "", "",
                                             "7", "4", "0", c.line12}));
        state::read_settings_file();
        open_dialog();
        EXPECT_EQ(platform.control_text(win, 203), "7") << c.line12;
        for (int id = 356; id <= 358; ++id)
            EXPECT_EQ(platform.check(win, id), id == c.on ? 1 : 0) << c.line12 << " " << id;
        press(302);
        EXPECT_EQ(read_file("panzer.log"), crlf_lines({"Version 1.02", "1", "", "", "Start",
                                                       "Start", "", "", "7", "4", "0", c.written}))
            << c.line12;
    }
}

TEST_F(SettingsFile, AnyFileReadsIntoAtMostTwentyLinesAndIsWrittenBackWithItsLineCount) {
    std::string many;
    for (int i = 1; i <= 25; ++i) many += "z" + std::to_string(i) + "\r\n";
    std::string random_bytes;
    uint32_t seed = 12345;
    for (int i = 0; i < 3000; ++i) {
        seed = seed * 1103515245u + 12345u;
        random_bytes += static_cast<char>(seed >> 24);
    }
    const struct {
        const char* what;
        std::string text;
        int count;
        int players;  // the start-up default of the player count
        std::string line10;
    } cases[] = {
        {"25 lines", many, 20, 0, "z10"},
        {"five lines", crlf_lines({"a", "b", "c", "d", "e"}), 5, 0, ""},
        {"line feeds only", "Version 1.02\n2\n\n\nStart\nStart\n\n\n\n6\n0\n", 11, 6, "6"},
        {"no line end at the end", "a\r\nb", 2, 0, ""},
        {"an empty file", "", 0, 0, ""},
        {"a huge player count", crlf_lines({"", "", "", "", "", "", "", "", "", "1E+300"}), 10, 17,
         "1E+300"},
        {"random bytes", random_bytes, -1, -1, ""},
    };
    for (const auto& c : cases) {
        game = state::Game{};
        write_file("panzer.log", c.text);
        state::read_settings_file();
        if (c.count >= 0) {
            EXPECT_EQ(game.settings_count, c.count) << c.what;
            EXPECT_EQ(game.players.count, c.players) << c.what;
            EXPECT_EQ(game.settings[10], c.line10) << c.what;
        }
        EXPECT_LE(game.settings_count, 20) << c.what;
        EXPECT_GE(game.players.count, 0) << c.what;
        EXPECT_LE(game.players.count, 17) << c.what;
        ASSERT_TRUE(state::write_settings_file()) << c.what;
        // Written back: the same number of lines, the first one the version.
        state::TextReader again("panzer.log");
        EXPECT_EQ(again.line_count(), size_t(game.settings_count)) << c.what;
        if (game.settings_count > 0) {
            EXPECT_EQ(again.read_line(), "Version 1.02") << c.what;
        }
    }
    // The 25-line file keeps its lines 2 to 20 and loses the rest.
    write_file("panzer.log", many);
    state::read_settings_file();
    state::write_settings_file();
    state::TextReader kept("panzer.log");
    kept.read_line();
    for (int i = 2; i <= 20; ++i) EXPECT_EQ(kept.read_line(), "z" + std::to_string(i));
    EXPECT_TRUE(kept.eof());
}

// Runs `f` on a thread of its own without root's right to read any file, as a player would;
// capabilities belong to a thread, so the rest of the test keeps them. The result tells
// whether the file `name` was then really unreadable.
bool without_reading_rights(const std::string& name, const std::function<void()>& f) {
    bool unreadable = false;
    std::thread([&] {
        __user_cap_header_struct head{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2] = {};
        if (syscall(SYS_capget, &head, data) == 0) {
            data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
            syscall(SYS_capset, &head, data);
        }
        unreadable = !std::ifstream(name);
        if (unreadable) f();
    }).join();
    return unreadable;
}

TEST_F(SettingsFile, AFileThatCannotBeReadCountsAsMissing) {
    write_file("panzer.log", crlf_lines({"Version 1.02", "", "", "", "", "", "", "", "", "5"}));
    ASSERT_EQ(chmod("panzer.log", 0), 0);
    game.settings_count = 7;
    game.players.count = 9;
    if (!without_reading_rights("panzer.log", [] { state::read_settings_file(); }))
        GTEST_SKIP() << "a file of mode 000 stays readable here";
    EXPECT_EQ(game.settings_count, 20);
    EXPECT_EQ(game.players.count, 2);
    // "Speichern" then writes all twenty lines, not an empty file.
    ASSERT_TRUE(state::write_settings_file());
    state::TextReader again("panzer.log");
    EXPECT_EQ(again.line_count(), 20u);
    EXPECT_EQ(again.read_line(), "Version 1.02");
}

// A line longer than any the game writes makes the file count as missing; the longest line
// reads whole.
TEST_F(SettingsFile, ALineLongerThanTheGameWritesCountsAsMissing) {
    const struct {
        std::string line;
        bool read;
    } cases[] = {
        {std::string(state::kLongestLine, '4'), true},
        {std::string(state::kLongestLine + 1, '4'), false},
        {std::string(2u << 20, '4'), false},
    };
    for (const auto& c : cases) {
        game.settings = {};
        write_file("panzer.log",
                   crlf_lines({"Version 1.02", "2", "", "", "", "", "", "", "", "3", "0", c.line}));
        state::read_settings_file();
        EXPECT_EQ(game.settings_count, c.read ? 12 : 20) << c.line.size();
        EXPECT_EQ(game.players.count, c.read ? 3 : 2) << c.line.size();
        EXPECT_EQ(game.settings[12].size(), c.read ? c.line.size() : 0u);
        EXPECT_EQ(game.settings[1], c.read ? "Version 1.02" : "");
    }
}

TEST_F(SettingsFile, AFailedWriteKeepsTheOldFile) {
    write_file("panzer.log", crlf_lines({"alt"}));
    state::read_settings_file();
    std::filesystem::create_directory("panzer.log.tmp");  // the new file cannot be made
    EXPECT_FALSE(state::write_settings_file());
    EXPECT_EQ(read_file("panzer.log"), crlf_lines({"alt"}));
}

}  // namespace

namespace {

// The mode line names a mode letter for letter: a number written another way is none.
TEST_F(SettingsFile, TheModeLineNamesAModeLetterForLetter) {
    const struct {
        const char* line;
        state::GameMode mode;
    } cases[] = {
        {"1", state::GameMode::OnePlayer}, {"2", state::GameMode::SeveralPlayers},
        {"3", state::GameMode::Mailbox},   {"4", state::GameMode::Network},
        {"", state::GameMode::None},       {"5", state::GameMode::None},
        {"0", state::GameMode::None},      {"01", state::GameMode::None},
        {"4.0", state::GameMode::None},    {"3 ", state::GameMode::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("line 2 \"") + c.line + "\"");
        game.settings[state::kModeLine] = c.line;
        EXPECT_EQ(state::game_mode(), c.mode);
        game.settings[state::kModeLine] = "x";
        state::set_game_mode(c.mode);
        // A mode written reads back as itself; None writes the empty line.
        EXPECT_EQ(state::game_mode(), c.mode);
        EXPECT_EQ(game.settings[state::kModeLine],
                  c.mode == state::GameMode::None ? std::string() : std::string(c.line));
        EXPECT_EQ(game.settings[3], "") << "only the mode line changes";
    }
}

}  // namespace
