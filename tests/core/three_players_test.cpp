// Games of three: by mail with three humans at three computers and with a computer player
// between two humans, the journal of a game of three, and a computer player behind a player who
// leaves in his turn.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/mailbox.h"
#include "app/startup.h"
#include "computers/computer_player.h"
#include "dialogs/options_dialog.h"
#include "display/command_windows.h"
#include "mail_game.h"
#include "network/seam.h"
#include "network/session.h"
#include "network/state_blob.h"
#include "notices.h"

namespace {

using state::game;

// The first turn of each sitting of a turn file, and how many turns each ended, in file order.
struct Order {
    std::vector<int64_t> first_turns;
    std::vector<size_t> turns;
};
Order order_of(const std::string& path) {
    Order o;
    for (const FileSitting& s : sittings_of(ScratchFolder::read_file(path))) {
        o.first_turns.push_back(s.journal.header.first_turn);
        o.turns.push_back(size_t(s.journal.ended_turns));
    }
    return o;
}

std::string last_box(const MailSitting& s) {
    return s.boxes.empty() ? "(no box)" : s.boxes.back();
}

using ThreeByMail = MailGame;

// Anna, Jörg and Kai, each at a computer of their own, play five turns. Each file carries the
// sittings since its receiver's own last one, oldest first: every receiver sees every mine
// laid since.
TEST_F(ThreeByMail, ThreeHumansOnThreeComputersPassTheSittingsInTheirOrder) {
    const auto anna = computer(), joerg = computer(), kai = computer();
    const struct {
        const char* who;
        std::filesystem::path at;
        const char* greetings;  // at the start of the sitting
        const char* next;
        std::vector<int64_t> first_turns;  // of the sittings of the file it writes
    } steps[] = {
        {"Anna", anna, "|||", "Jörg", {1}},
        {"Jörg", joerg, "Ein Gruß von Anna|||", "Kai", {1, 2}},
        {"Kai", kai, "Ein Gruß von Anna|Ein Gruß von Jörg||", "Anna", {2, 3}},
        {"Anna", anna, "Ein Gruß von Anna|Ein Gruß von Jörg|Ein Gruß von Kai|", "Jörg", {3, 4}},
        {"Jörg",
         joerg,
         "Ein Gruß von Anna|Ein Gruß von Jörg|Ein Gruß von Kai|Ein Gruß von Anna",
         "Kai",
         {4, 5}},
    };
    std::string file;
    for (const auto& step : steps) {
        const MailSitting s = sit(step.at, file,
                                  file.empty() ? std::vector<std::string>{"Anna", "Jörg", "Kai"}
                                               : std::vector<std::string>{});
        ASSERT_TRUE(s.played) << step.who << ": " << last_box(s);
        EXPECT_EQ(s.greetings_at_start, step.greetings) << step.who;
        ASSERT_FALSE(s.written.empty()) << step.who << ": " << last_box(s);
        EXPECT_NE(last_box(s).find(std::string("Schick sie an ") + step.next + "."),
                  std::string::npos)
            << step.who << ": " << last_box(s);
        const Order o = order_of(s.written);
        EXPECT_EQ(o.first_turns, step.first_turns) << step.who;
        EXPECT_EQ(o.turns, std::vector<size_t>(step.first_turns.size(), 1)) << step.who;
        file = s.written;
    }
}

// Anna, a computer player (a Kanonier) and Jörg: Anna's computer plays the computer's turn
// after hers and sends both to Jörg, whose computer plays it again alike; Jörg's file carries
// his own sitting alone back to Anna, whose computer plays the computer's next turn.
TEST_F(ThreeByMail, AComputerPlayerBetweenTwoHumansPlaysAtTheComputerBeforeItAlike) {
    const auto anna = computer(), joerg = computer();
    const MailSitting first = sit(anna, "", {"Anna", "Computer 2", "Jörg"}, 2);
    ASSERT_FALSE(first.written.empty()) << last_box(first);
    EXPECT_NE(last_box(first).find("Schick sie an Jörg."), std::string::npos) << last_box(first);
    Order o = order_of(first.written);
    EXPECT_EQ(o.first_turns, std::vector<int64_t>{1});
    EXPECT_EQ(o.turns, std::vector<size_t>{2});  // Anna's and the computer's

    const MailSitting second = sit(joerg, first.written);
    ASSERT_TRUE(second.played) << last_box(second);
    EXPECT_TRUE(second.saved_at_start == first.saved_at_end) << "Jörg's game began elsewhere";
    ASSERT_FALSE(second.written.empty()) << last_box(second);
    EXPECT_NE(last_box(second).find("Schick sie an Anna."), std::string::npos);
    o = order_of(second.written);
    EXPECT_EQ(o.first_turns, std::vector<int64_t>{3});
    EXPECT_EQ(o.turns, std::vector<size_t>{1});

    const MailSitting third = sit(anna, second.written);
    ASSERT_TRUE(third.played) << last_box(third);
    EXPECT_TRUE(third.saved_at_start == second.saved_at_end) << "Anna's game began elsewhere";
    ASSERT_FALSE(third.written.empty()) << last_box(third);
    o = order_of(third.written);
    EXPECT_EQ(o.first_turns, std::vector<int64_t>{4});
    EXPECT_EQ(o.turns, std::vector<size_t>{2});

    // The replay program plays the last file to the game Anna's computer ended with, and so
    // does Jörg's computer when it takes it.
    headless::HeadlessServices base;
    base.record_ops = false;
    state::game = state::Game{};
    EXPECT_EQ(app::replay_turn_file(ScratchFolder::read_file(third.written), base, false), "");
    EXPECT_TRUE(state::saved_game_text() == third.saved_at_end)
        << "the replay program ended elsewhere";
    const MailSitting fourth = sit(joerg, third.written);
    ASSERT_TRUE(fourth.played) << last_box(fourth);
    EXPECT_TRUE(fourth.saved_at_start == third.saved_at_end) << "Jörg's game began elsewhere";
}

// Sittings of a turn file that do not belong together: the file is refused whole.
TEST_F(ThreeByMail, ATurnFileWhoseSittingsDoNotBelongTogetherIsRefused) {
    const auto anna = computer(), joerg = computer();
    const MailSitting first = sit(anna, "", {"Anna", "Jörg", "Kai"});
    const MailSitting second = sit(joerg, first.written);
    ASSERT_FALSE(second.written.empty()) << last_box(second);
    const std::vector<FileSitting> two = sittings_of(ScratchFolder::read_file(second.written));
    ASSERT_EQ(two.size(), 2u);
    // The same first turn of a game of another name.
    const auto other = computer();
    const MailSitting stranger = sit(other, "", {"Anna", "Jörg", "Kai"}, 0, 0xFEEDFACE0099ull);
    const std::vector<FileSitting> others = sittings_of(ScratchFolder::read_file(stranger.written));
    ASSERT_EQ(others.size(), 1u);
    // Jörg's sitting beginning from a game that is not where Anna's ended: a greeting changed,
    // its length kept.
    FileSitting changed = two[1];
    const size_t at = changed.text.find("Ein Gruß von Anna");
    ASSERT_NE(at, std::string::npos);
    changed.text.replace(at, 17, "Ein Gruß von Otto");
    const std::string broken = "Die Zugdatei ist beschädigt und wurde nicht geladen.";
    const struct {
        const char* what;
        std::vector<FileSitting> sittings;
        std::string box;
    } cases[] = {
        {"the sittings as written", two, ""},
        {"the sittings in reverse order", {two[1], two[0]}, broken},
        {"Anna's sitting twice", {two[0], two[0]}, broken},
        {"Anna's sitting of another game", {others[0], two[1]}, broken},
        {"Jörg's sitting from another state",
         {two[0], changed},
         "Die Zugdatei stimmt nicht: Zug 2 beginnt nicht, wo der Zug davor endet. Sie wurde "
         "nicht geladen."},
    };
    for (const auto& c : cases) {
        const auto kai = computer();
        const std::string path = (kai / "zug.brz").string();
        ScratchFolder::write_file(path, turn_file_of(c.sittings));
        const MailSitting s = sit(kai, path);
        EXPECT_EQ(s.played, c.box.empty()) << c.what << ": " << last_box(s);
        if (!c.box.empty()) {
            EXPECT_EQ(last_box(s), c.box) << c.what;
        }
    }
}

// Anna, a computer player (one that drives for a summit) and Jörg at one computer: the journal
// of their game replays to the saved game the game ended with.
TEST_F(ThreeByMail, TheJournalOfAGameOfThreeWithAComputerPlayerReplaysToTheSameSavedGame) {
    std::filesystem::current_path(computer());
    const PlayedGame played =
        play_recorded_game(31, 3, false, "", ui::Size{1920, 1080}, {"Anna", "Computer 2", "Jörg"});
    ASSERT_GE(played.turns, 4);  // Anna, the computer, Jörg, the computer
    std::string replayed;
    const app::ReplayResult r = replay_text(played.journal, &replayed);
    EXPECT_EQ(r.outcome, app::ReplayResult::Complete) << r.message;
    EXPECT_EQ(r.turns_checked, played.turns);
    EXPECT_TRUE(replayed == played.saved_at_end) << "the replay ended with another saved game";
}

// The player whose turn it is leaves; behind him comes a computer player (one that drives,
// without a strength), which takes the rest of the turn, plays it and hands it on.
class ComputerBehind : public NoticeGame {
  protected:
    void SetUp() override {
        NoticeGame::SetUp();
        computers::create_computer_targets();
        ui.boxes.clear();
        ui.events.clear();
        ui.mouse_script.clear();
        calls.clear();
        turns::hand_over().start_of_round = [this] { calls.push_back("round"); };
        turns::hand_over().start_of_turn = [this] {
            calls.push_back("turn " + state::read_text(game.players.current, state::kName));
        };
        turns::hand_over().computer_turn = [this] {
            calls.push_back("computer " + state::read_text(game.players.current, state::kName));
            computers::computer_turn();
        };
    }
    std::vector<std::string> calls;
};

TEST_F(ComputerBehind, AComputerBehindAPlayerWhoLeavesPlaysTheRestOfTheTurnAndHandsItOn) {
    const struct {
        const char* what;
        std::vector<const char*> names;
        int leaver;  // the row whose player leaves in his turn
        bool on_mine;
        int current;  // afterwards
        std::vector<std::string> calls;
    } cases[] = {
        {"Anna leaves by \"Spieler löschen\" before the computer and Jörg",
         {"Anna", "Computer 2", "Jörg"},
         1,
         false,
         2,
         {"computer Computer 2", "turn Jörg"}},
        {"Jörg leaves by \"Spieler löschen\" between Anna and the computer",
         {"Anna", "Jörg", "Computer 3"},
         2,
         false,
         1,
         {"computer Computer 3", "round", "turn Anna"}},
        {"Jörg leaves on a mine between Anna and the computer",
         {"Anna", "Jörg", "Computer 3"},
         2,
         true,
         1,
         {"computer Computer 3", "round", "turn Anna"}},
    };
    for (const auto& c : cases) {
        SetUp();
        for (size_t k = 0; k < c.names.size(); ++k) {
            add_player(c.names[k], 200 + 200 * double(k), 200);
            state::write_text(int(k) + 1, state::kRoundsPlayed, "4");
        }
        const std::string computer = c.names[c.leaver];  // the row after the leaver's
        game.players.current = c.leaver;
        if (c.on_mine) {
            state::write_text(c.leaver, state::kCondition, "5");
            game.mines[1] = {tank_x(c.leaver) + 20, tank_y(c.leaver), "Ein Gruß von Anna", ""};
            ui.fate_answers[c.names[c.leaver - 1]] = 2;
            state::script_random({8});  // damage 10
            ui.mouse_script = {{35, 80, 1}, {35, 80, 0}};
        } else {
            dialogs::OpenOptionsDialog();
            ui.events.push_back(options_press(301));
        }
        app::main_loop_pass();
        state::clear_random_script();
        EXPECT_EQ(game.players.count, 2) << c.what;
        EXPECT_EQ(state::read_text(c.leaver, state::kName), computer) << c.what;
        EXPECT_EQ(game.players.current, c.current) << c.what;
        EXPECT_FALSE(game.computer_turn) << c.what;
        EXPECT_EQ(calls, c.calls) << c.what;
        // The computer's turn counts as one of its rounds; the one who left is no row.
        EXPECT_EQ(state::read_text(c.leaver, state::kRoundsPlayed), "5") << c.what;
    }
}

// Above a computer's seam: the strength the game gives the player of the turn, whenever it asks
// the outside world something while the computer plays a gone player's turn.
class StrengthWatch : public journal::ForwardingServices {
  public:
    using ForwardingServices::ForwardingServices;
    std::set<int> strengths;
    bool next_event(ui::EventRecord& e) override {
        note();
        return base().next_event(e);
    }
    MouseState mouse_state(int win) override {
        note();
        return base().mouse_state(win);
    }
    int64_t clock_ms() override {
        note();
        return base().clock_ms();
    }

  private:
    void note() {
        if (game.stand_in_turn) strengths.insert(state::computer_strength(game.players.current));
    }
};

// Three computers: Anna's hosts and holds a computer player, Jörg's and Kai's have joined. The
// rows: Anna, Jörg, the computer player (one that drives), Kai. It is Jörg's turn.
class ThreeOnTheNetwork : public SmallGame {
  protected:
    void SetUp() override {
        SmallGame::SetUp();
        turns::hand_over().computer_turn = computers::computer_turn;
        computers::create_computer_targets();
        add_player("Anna", 300, 600);
        add_player("Jörg", 700, 600);
        add_player("Computer 3", 1000, 200);
        add_player("Kai", 100, 100);
        const int seats[] = {0, 0, 1, 0, 2};
        for (int p = 1; p <= 4; ++p) state::write_number(p, state::kNetworkSeat, seats[p]);
        game.players.current = 2;
        game.wind = {10, 45, "", 1};
        ASSERT_TRUE(host.host(platform, 4795, 6, {"Anna"}));
        ASSERT_TRUE(joerg.join(joerg_platform, "127.0.0.1", 4795, 6, {"Jörg"}));
        joerg.poll_join();
        host.poll_lobby();
        ASSERT_TRUE(kai.join(kai_platform, "127.0.0.1", 4795, 6, {"Kai"}));
        kai.poll_join();
        host.poll_lobby();
        host.begin_as_host(95);
        ASSERT_EQ(joerg.poll_join(), network::Session::JoinState::Started);
        ASSERT_EQ(kai.poll_join(), network::Session::JoinState::Started);
        kai_platform.open_window(ui::kMainWindow, ui::WindowStyle::Main, "", {0, 0, 630, 400});
        kai_platform.windows[ui::kMainWindow].client = {1000, 700};
        kai_platform.create_offscreen(1000, 700);
        kai_platform.record_ops = false;
    }
    void TearDown() override {
        host.end();
        joerg.end();
        kai.end();
        state::game.stand_in_turn = false;
        SmallGame::TearDown();
    }
    // One computer's game through its seam until Kai's turn begins, at most `passes` passes of
    // the main loop; the strengths it gave the stand-in.
    static std::set<int> play_until_kais_turn(ui::Services& platform, network::Session& s,
                                              int passes) {
        network::Seam seam(platform, s);
        StrengthWatch watch(seam);
        ui::set_services(&watch);
        try {
            for (int n = 0; n < passes && game.players.current != 4; ++n) app::main_loop_pass();
        } catch (const ui::ProgramEnd&) {
            ADD_FAILURE() << "the game ended at a computer";
        }
        ui::set_services(&platform);
        return watch.strengths;
    }

    const ScratchFolder folder;  // where a computer that lost the host would keep the game
    network::Session& host = network::session();
    network::Session joerg, kai;
    headless::HeadlessServices joerg_platform, kai_platform;
};

// Jörg's computer goes in his turn. After a minute a Kanonier plays it at Anna's computer (it
// fires at Anna), then the computer player plays its turn there; Kai's computer plays the
// host's stream from the state where Jörg's turn began to the same game, the same Kanonier and
// the same saved game, and Jörg's row stays a human's.
TEST_F(ThreeOnTheNetwork, AKanonierStandsInForAGonePlayerAndTheStreamPlaysAlikeAtEveryComputer) {
    const std::string start = network::state_bytes(network::current_state());
    const double shells =
        state::read_number(2, state::kNormalShells) + state::read_number(2, state::kScatterShells);
    const double computer_x = tank_x(3), computer_y = tank_y(3);
    joerg.end();
    const std::set<int> at_host = play_until_kais_turn(platform, host, 400);
    host.flush();
    ASSERT_EQ(game.players.current, 4);
    EXPECT_EQ(at_host, std::set<int>{2}) << "the stand-in is no Kanonier";
    EXPECT_LT(
        state::read_number(2, state::kNormalShells) + state::read_number(2, state::kScatterShells),
        shells)
        << "the Kanonier did not fire";
    EXPECT_TRUE(tank_x(3) != computer_x || tank_y(3) != computer_y)
        << "the computer player did not drive";
    EXPECT_EQ(state::read_text(2, state::kComputerStrength), "");
    EXPECT_FALSE(state::is_computer(2));
    const std::string host_end = network::state_bytes(network::current_state());
    const std::string host_saved = state::saved_game_text();

    network::GameState s;
    std::string reason;
    ASSERT_TRUE(network::read_state(start, s));
    ASSERT_TRUE(network::apply_state(s, reason)) << reason;
    ASSERT_EQ(game.players.current, 2);
    const std::set<int> at_kai = play_until_kais_turn(kai_platform, kai, 400);
    ASSERT_EQ(game.players.current, 4);
    EXPECT_EQ(at_kai, std::set<int>{2});
    EXPECT_TRUE(network::state_bytes(network::current_state()) == host_end)
        << "Kai's game went another way";
    EXPECT_TRUE(state::saved_game_text() == host_saved) << "Kai's saved game differs";
}

}  // namespace
