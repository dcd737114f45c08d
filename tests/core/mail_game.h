// mail_game.h: a game by mail played by several computers, each a folder of its own, in one
// process: each sitting takes the turn file of the one before (or begins the game), and its
// player lays a mine (its greeting names them) and ends the turn.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/mailbox.h"
#include "journal/journal_file.h"
#include "journal_game.h"
#include "landscape/in_play.h"
#include "scratch_folder.h"
#include "state/battlefield.h"
#include "state/settings.h"
#include "state/text_file.h"

struct MailSitting {
    bool played = false;             // the turn file was taken, or the game was new
    std::string written;             // the turn file it wrote, as a path
    std::vector<std::string> boxes;  // the message boxes it showed
    std::string greetings_at_start;  // the greetings of mines 1 to 4 when its battlefield opened
    std::string saved_at_start;      // the saved game's text then
    std::string saved_at_end;        // the saved game's text when the sitting ended
    uint64_t check_at_end = 0;
};

// The greetings of the first mines, "|" between them.
inline std::string greetings(int mines = 4) {
    std::string s;
    for (int k = 1; k <= mines; ++k) s += (k > 1 ? "|" : "") + state::game.mines[k].greeting;
    return s;
}

// One sitting of a turn file: its journal's text.
struct FileSitting {
    std::string text;
    journal::Journal journal;
};

// The sittings of a turn file in their order; empty for a file that is none.
inline std::vector<FileSitting> sittings_of(const std::string& bytes) {
    std::vector<FileSitting> out;
    size_t pos = bytes.find('\n');
    if (pos == std::string::npos) return {};
    ++pos;
    while (pos < bytes.size()) {
        const size_t end = bytes.find('\n', pos);
        if (end == std::string::npos || bytes.compare(pos, 8, "sitzung ") != 0) return {};
        const size_t n = std::stoul(bytes.substr(pos + 8, end - pos - 8));
        FileSitting s;
        s.text = bytes.substr(end + 1, n);
        std::string reason;
        if (!journal::read_journal(s.text, s.journal, reason)) return {};
        out.push_back(std::move(s));
        pos = end + 1 + n;
    }
    return out;
}

// A turn file of these sittings, in this order.
inline std::string turn_file_of(const std::vector<FileSitting>& sittings) {
    std::string text = "BRONTAL-ZUGDATEI 1\n";
    for (const FileSitting& s : sittings)
        text += "sitzung " + std::to_string(s.text.size()) + "\n" + s.text;
    return text;
}

class MailGame : public ::testing::Test {
  protected:
    void SetUp() override { home_ = std::filesystem::current_path(); }
    void TearDown() override {
        app::forget_mailbox_game();
        journal::install_keeper(nullptr);
        ui::set_services(nullptr);
        turns::hand_over() = saved_;
        std::filesystem::current_path(home_);
        for (const std::filesystem::path& p : folders_) std::filesystem::remove_all(p);
    }
    // A computer of its own: a fresh folder.
    std::filesystem::path computer() {
        std::string name =
            (std::filesystem::temp_directory_path() / "brontal_mail_XXXXXX").string();
        folders_.push_back(mkdtemp(name.data()));
        return folders_.back();
    }

    // One computer's part: a new game by mail of `names` (a name that begins with "Computer" is
    // a computer player of `strength`), or the turn file `file`.
    MailSitting sit(const std::filesystem::path& folder, const std::string& file,
                    const std::vector<std::string>& names = {}, int strength = 0,
                    uint64_t game_id = 0xFEEDFACE0003ull) {
        std::filesystem::current_path(folder);
        MailSitting s;
        TestPlayer player;
        player.human_turns = 1;
        player.save_in_first_turn = false;
        player.mine_first = true;
        if (!file.empty()) player.file_answers = {file};
        journal::Recorder recorder(player, 23, game_id, state::kJournalFile);
        journal::install_keeper(&recorder);
        ui::set_services(&recorder);
        state::game = state::Game{};
        state::clear_random_script();
        state::seed_random(23);
        try {
            app::start_game_tables();
            if (file.empty()) {
                if (battlefield != state::kBrontal) landscape::use_battlefield(battlefield);
                state::set_game_mode(state::GameMode::Mailbox);
                state::game.players.count = 0;
                for (const std::string& name : names) {
                    state::add_row();
                    const int p = state::game.players.count;
                    state::write_text(p, state::kName, name);
                    if (state::is_computer(p) && strength)
                        state::write_number(p, state::kComputerStrength, strength);
                }
                app::begin_mailbox_game();
                s.played = true;
            } else {
                s.played = app::open_turn_file();
            }
            if (s.played) {
                s.greetings_at_start = greetings();
                s.saved_at_start = state::saved_game_text();
                app::play_game();
            }
        } catch (const ui::ProgramEnd&) {
            recorder.close();
        }
        s.saved_at_end = state::saved_game_text();
        s.check_at_end = state::game_check_value();
        for (const auto& box : player.boxes) s.boxes.push_back(box.text);
        if (!app::last_turn_file().empty())
            s.written = (folder / state::file_path(app::last_turn_file())).string();
        app::forget_mailbox_game();
        journal::install_keeper(nullptr);
        ui::set_services(nullptr);
        return s;
    }

    // The battlefield a new game is set up on.
    int64_t battlefield = state::kBrontal;
    std::filesystem::path home_;
    std::vector<std::filesystem::path> folders_;
    turns::TurnHandOver saved_ = turns::hand_over();
};
