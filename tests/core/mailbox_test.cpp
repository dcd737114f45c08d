// A game by mail between two computers, each a folder of its own: the turn file goes back and
// forth, each side replays the other's turns before its own, and a file that does not continue
// the game is refused.
#include "app/mailbox.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <map>
#include <string>

#include "journal_game.h"
#include "scratch_folder.h"
#include "state/settings.h"
#include "state/text_file.h"

namespace {

using state::game;
namespace fs = std::filesystem;

// A player who, with `leave`, saves the game in the middle of the turn and closes the window.
class SavingPlayer : public TestPlayer {
  public:
    bool leave = false;
    ui::MouseState mouse_state(int win) override {
        const state::Game& g = state::game;
        if (leave && mouse_script.size() <= 1 && mouse.buttons == 0 &&
            window_exists(ui::kMainWindow) && !g.open.any() && !g.picture_message_shown &&
            !state::is_computer(g.players.current) && (mine_laid || !mine_first)) {
            if (!saved) {
                saved = true;
                click(9);
            } else {
                ui::EventRecord close;
                close.kind = ui::kCloseAsked;
                close.window = ui::kMainWindow;
                events.push_back(close);
            }
            return HeadlessServices::mouse_state(win);
        }
        return TestPlayer::mouse_state(win);
    }
};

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

    // One computer's part: a new game of Anna and Jörg by mail, or the turn file `file`, or
    // (`file` "alt") "Altes Spiel"; the player there lays a mine with a right click (its
    // greeting names them) and ends the turn, or (`leave`) saves and closes the window instead.
    // `answers` answer the message boxes in turn (the default button after them).
    Sitting sit(const fs::path& folder, const std::string& file, bool leave = false,
                std::deque<int> answers = {}) {
        fs::current_path(folder);
        Sitting s;
        SavingPlayer player;
        player.leave = leave;
        player.human_turns = 1;
        player.save_in_first_turn = false;
        player.mine_first = true;
        player.box_answers = std::move(answers);
        if (!file.empty() && file != "alt") player.file_answers = {file};
        journal::Recorder recorder(player, 21, 0xFEEDFACE0001ull, state::kJournalFile);
        journal::install_keeper(&recorder);
        ui::set_services(&recorder);
        game = state::Game{};
        state::clear_random_script();
        state::seed_random(21);
        try {
            app::start_game_tables();
            if (file.empty()) {
                state::set_game_mode(state::GameMode::Mailbox);
                game.players.count = 0;
                for (const char* name : {"Anna", "Jörg"}) {
                    state::add_row();
                    state::write_text(game.players.count, state::kName, name);
                }
                app::begin_mailbox_game();
                s.played = true;
            } else if (file == "alt") {
                s.played = app::resume_by_mail() == app::ResumeByMail::Resumed;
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

    // The files of a folder and their contents.
    static std::map<std::string, std::string> files_of(const fs::path& folder) {
        std::map<std::string, std::string> files;
        for (const auto& f : fs::directory_iterator(folder))
            if (f.is_regular_file())
                files[f.path().filename().string()] = ScratchFolder::read_file(f.path().string());
        return files;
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

// A game new to this computer asks first: "Nein" leaves every file of the folder as it was;
// " Ja " plays it, and the computer remembers its seat and whom its file went to.
TEST_F(Mailbox, AGameNewToAComputerAsksFirst) {
    const Sitting first = sit(a_, "");
    ASSERT_FALSE(first.written.empty());
    const auto before = files_of(b_);
    const Sitting refused = sit(b_, first.written, false, {2});
    EXPECT_FALSE(refused.played);
    ASSERT_EQ(refused.boxes.size(), 1u);
    EXPECT_EQ(refused.boxes[0], "Eine neue Partie von Anna mit Jörg. Du spielst Jörg. Annehmen?");
    EXPECT_EQ(files_of(b_), before);

    const Sitting taken = sit(b_, first.written, false, {1});
    ASSERT_TRUE(taken.played);
    ASSERT_FALSE(taken.written.empty());
    const std::string name = fs::path(taken.written).filename().string();
    const std::string known = ScratchFolder::read_file((b_ / "mailbox.dat").string());
    EXPECT_NE(known.find(" 2 " + name + " Anna"), std::string::npos) << known;
    // The box at the end names the whole path and offers the folder.
    EXPECT_NE(taken.boxes.back().find("|" + taken.written + "|"), std::string::npos)
        << taken.boxes.back();
}

// "Altes Spiel" of a game by mail: a turn saved and not yet sent goes on and ends with its turn
// file, which the other computer takes; once sent, the turn is refused and nothing is written.
TEST_F(Mailbox, ASavedTurnByMailGoesOnByMailUntilItIsSent) {
    const Sitting saved = sit(a_, "", true);
    EXPECT_TRUE(saved.written.empty()) << "a turn left in the middle is not sent";
    ASSERT_TRUE(fs::exists(a_ / "sp_stand.dat"));
    const Sitting resumed = sit(a_, "alt");
    ASSERT_TRUE(resumed.played) << (resumed.boxes.empty() ? "" : resumed.boxes.back());
    ASSERT_FALSE(resumed.written.empty()) << "the resumed turn sent no file";
    EXPECT_NE(resumed.boxes.back().find("Schick sie an Jörg."), std::string::npos);

    // Anna laid a mine before the save and one after it, a cell further on: Jörg finds both.
    const Sitting second = sit(b_, resumed.written);
    ASSERT_TRUE(second.played) << (second.boxes.empty() ? "" : second.boxes.back());
    EXPECT_EQ(second.mine_greeting_at_start, "Ein Gruß von Anna|Ein Gruß von Anna");

    const auto before = files_of(a_);
    const Sitting again = sit(a_, "alt");
    EXPECT_FALSE(again.played);
    ASSERT_EQ(again.boxes.size(), 1u);
    EXPECT_EQ(again.boxes[0],
              "Dieser Zug ist schon verschickt: " + fs::path(resumed.written).filename().string() +
                  ". Jetzt ist Jörg am Zug.");
    EXPECT_EQ(files_of(a_), before);
}

// The journals the game writes by mail replay to their end, and a changed turn is named by its
// number in the game, in the game's refusal as in the replay of the journal that holds it.
TEST_F(Mailbox, EveryJournalReplaysAndATurnHasOneNumber) {
    const Sitting first = sit(a_, "");
    const auto replay_of = [](const fs::path& file) {
        journal::Journal j;
        std::string reason;
        EXPECT_TRUE(journal::read_journal(ScratchFolder::read_file(file.string()), j, reason))
            << reason;
        headless::HeadlessServices platform;
        platform.record_ops = false;
        const app::ReplayResult r = app::replay_journal(j, platform);
        return app::describe(r, j);
    };
    fs::current_path(a_);
    EXPECT_EQ(replay_of(a_ / "spiel.jnl"), "1 Zug stimmt; das Spiel endet wie im Protokoll.");
    const Sitting second = sit(b_, first.written);
    ASSERT_FALSE(second.written.empty());
    fs::current_path(b_);
    EXPECT_EQ(replay_of(b_ / "spiel.jnl"), "1 Zug stimmt; das Spiel endet wie im Protokoll.");

    // Jörg's turn is turn 2: its check value changed, in his journal and in his turn file.
    std::string journal = ScratchFolder::read_file((b_ / "spiel.jnl").string());
    const size_t at = journal.find("\nT 1 ");
    ASSERT_NE(at, std::string::npos);
    journal[at + 5] = journal[at + 5] == '0' ? '1' : '0';
    ScratchFolder::write_file((b_ / "changed.jnl").string(), journal);
    EXPECT_EQ(replay_of(b_ / "changed.jnl"),
              "Das Spiel weicht in Zug 2 vom Protokoll ab (0 Züge stimmen).");
    std::string text = ScratchFolder::read_file(second.written);
    const size_t in_file = text.find("\nT 1 ");
    ASSERT_NE(in_file, std::string::npos);
    text[in_file + 5] = text[in_file + 5] == '0' ? '1' : '0';
    fs::current_path(a_);
    headless::HeadlessServices title;  // the game checks a file from its title screen
    ui::set_services(&title);
    EXPECT_EQ(app::check_turn_file(text),
              "Die Zugdatei stimmt nicht: Zug 2 weicht vom Spiel ab. Sie wurde nicht geladen.");
}

}  // namespace
