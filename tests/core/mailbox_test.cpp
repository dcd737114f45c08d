// A game by mail between two computers, each a folder of its own: the turn file goes back and
// forth, each side replays the other's turns before its own, and a file that does not continue
// the game is refused.
#include "app/mailbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "journal_game.h"
#include "scratch_folder.h"
#include "state/text_file.h"

namespace {

using state::game;
namespace fs = std::filesystem;

struct Sitting {
    bool played = false;                 // the turn file was taken, or the game was new
    std::string written;                 // the turn file it wrote, as a path
    std::vector<std::string> boxes;      // the message boxes it showed
    uint64_t check_at_start = 0;         // the game's check value when its battlefield opened
    std::string mine_greeting_at_start;  // the first mine's greeting then
};

class Mailbox : public ::testing::Test {
  protected:
    void SetUp() override {
        for (fs::path* p : {&a_, &b_}) {
            std::string name = (fs::temp_directory_path() / "brontal_mail_XXXXXX").string();
            *p = mkdtemp(name.data());
        }
        home_ = fs::current_path();
    }
    void TearDown() override {
        app::forget_mailbox_game();
        journal::install_keeper(nullptr);
        ui::set_services(nullptr);
        turns::hand_over() = saved_;
        fs::current_path(home_);
        fs::remove_all(a_);
        fs::remove_all(b_);
    }

    // One computer's part: a new game of Anna and Jörg by mail, or the turn file `file`; the
    // player there lays a mine with a right click (its greeting names them) and ends the turn.
    Sitting sit(const fs::path& folder, const std::string& file) {
        fs::current_path(folder);
        Sitting s;
        TestPlayer player;
        player.human_turns = 1;
        player.save_in_first_turn = false;
        player.mine_first = true;
        if (!file.empty()) player.file_answers = {file};
        journal::Recorder recorder(player, 21, 0xFEEDFACE0001ull, state::kJournalFile);
        journal::install_keeper(&recorder);
        ui::set_services(&recorder);
        game = state::Game{};
        state::clear_random_script();
        state::seed_random(21);
        try {
            app::start_game_tables();
            if (file.empty()) {
                game.settings[2] = "3";
                game.players.count = 0;
                for (const char* name : {"Anna", "Jörg"}) {
                    state::add_row();
                    state::write_text(game.players.count, state::kName, name);
                }
                app::begin_mailbox_game();
                s.played = true;
            } else {
                s.played = app::open_turn_file();
            }
            if (s.played) {
                s.check_at_start = state::game_check_value();
                s.mine_greeting_at_start = game.mines[1].greeting + "|" + game.mines[2].greeting;
                app::play_game();
            }
        } catch (const ui::ProgramEnd&) {
            recorder.close();
        }
        for (const auto& box : player.boxes) s.boxes.push_back(box.text);
        if (!app::last_turn_file().empty()) s.written = state::file_path(app::last_turn_file());
        if (!s.written.empty()) s.written = (folder / s.written).string();
        app::forget_mailbox_game();
        journal::install_keeper(nullptr);
        ui::set_services(nullptr);
        return s;
    }

    fs::path a_, b_, home_;
    turns::TurnHandOver saved_ = turns::hand_over();
};

// Three turns: Anna, Jörg, Anna, each at their own computer; each sees the other's mine.
TEST_F(Mailbox, ThreeTurnsPassTheFileBackAndForth) {
    const Sitting first = sit(a_, "");
    ASSERT_FALSE(first.written.empty()) << "no turn file after Anna's first turn";
    ASSERT_FALSE(first.boxes.empty());
    EXPECT_NE(first.boxes.back().find("Schick sie an Jörg."), std::string::npos);

    const Sitting second = sit(b_, first.written);
    ASSERT_TRUE(second.played) << (second.boxes.empty() ? "" : second.boxes.back());
    EXPECT_EQ(second.mine_greeting_at_start, "Ein Gruß von Anna|");
    ASSERT_FALSE(second.written.empty());
    EXPECT_NE(second.boxes.back().find("Schick sie an Anna."), std::string::npos);

    const Sitting third = sit(a_, second.written);
    ASSERT_TRUE(third.played) << (third.boxes.empty() ? "" : third.boxes.back());
    EXPECT_EQ(third.mine_greeting_at_start, "Ein Gruß von Anna|Ein Gruß von Jörg");
    EXPECT_FALSE(third.written.empty());

    // Jörg's computer takes the third file too, and not the first one again.
    const Sitting fourth = sit(b_, third.written);
    EXPECT_TRUE(fourth.played) << (fourth.boxes.empty() ? "" : fourth.boxes.back());
    const Sitting again = sit(b_, first.written);
    EXPECT_FALSE(again.played);
    ASSERT_FALSE(again.boxes.empty());
    EXPECT_EQ(again.boxes.back(), "Die Zugdatei passt nicht zum letzten Zug dieses Spiels.");
}

// A file of a game that this computer does not know and that does not begin the game, a file
// whose check value was changed, and a foreign file are each refused with their message.
TEST_F(Mailbox, FilesThatDoNotContinueTheGameAreRefused) {
    const Sitting first = sit(a_, "");
    const Sitting second = sit(b_, first.written);
    ASSERT_FALSE(second.written.empty());
    // Computer b_ is not a's: a fresh folder knows neither game.
    fs::path c = a_ / "other";
    fs::create_directory(c);
    const Sitting stranger = sit(c, second.written);
    EXPECT_FALSE(stranger.played);
    ASSERT_FALSE(stranger.boxes.empty());
    EXPECT_EQ(stranger.boxes.back(), "Die Zugdatei gehört zu einem anderen Spiel.");

    std::string text = ScratchFolder::read_file(first.written);
    const size_t at = text.find("\nT 1 ");
    ASSERT_NE(at, std::string::npos);
    text[at + 5] = text[at + 5] == '0' ? '1' : '0';
    const std::string changed = (c / "changed.brz").string();
    ScratchFolder::write_file(changed, text);
    const Sitting tampered = sit(c, changed);
    EXPECT_FALSE(tampered.played);
    ASSERT_FALSE(tampered.boxes.empty());
    EXPECT_EQ(tampered.boxes.back(),
              "Die Zugdatei stimmt nicht: Zug 1 weicht vom Spiel ab. Sie wurde nicht geladen.");

    const std::string foreign = (c / "foreign.brz").string();
    ScratchFolder::write_file(foreign, "BRONTAL-ZUGDATEI 1\nsitzung 5\nabcde");
    const Sitting broken = sit(c, foreign);
    EXPECT_FALSE(broken.played);
    ASSERT_FALSE(broken.boxes.empty());
    EXPECT_EQ(broken.boxes.back(), "Die Zugdatei ist beschädigt und wurde nicht geladen.");
}

}  // namespace
