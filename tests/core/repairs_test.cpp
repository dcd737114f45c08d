// The repairs of a network game, made to happen: a joined game that has gone out of step at a
// turn end takes the host's state and goes on alike; a joined game whose host goes in the
// middle of a turn keeps the game as it stood when that turn began.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "network/lobby.h"
#include "network/session.h"
#include "network/state_blob.h"
#include "platform/headless/headless_services.h"
#include "scratch_folder.h"
#include "state/game.h"
#include "state/map.h"
#include "state/player_table.h"
#include "state/random.h"
#include "state/saved_game.h"
#include "state/text_file.h"
#include "ui/program_end.h"

namespace {

using journal::Kind;
using state::game;

// A joined game's platform: while its game waits for the network, the host's game (in the same
// process) gets its turn to read and answer.
class WaitingPlatform : public headless::HeadlessServices {
  public:
    network::Session* host = nullptr;
    void idle(int ms) override {
        HeadlessServices::idle(ms);
        if (host) host->pump();
    }
};

// The lines of a session's log from `from` on that hold `part`.
int count_lines(const std::vector<std::string>& log, const std::string& part, size_t from = 0) {
    int n = 0;
    for (size_t k = from; k < log.size(); ++k) n += log[k].find(part) != std::string::npos;
    return n;
}

// Anna hosts (row 1), Jörg's game has joined (row 2); the game has begun, Anna's turn.
class Repairs : public ::testing::Test {
  protected:
    void SetUp() override {
        state::game = state::Game{};
        state::clear_random_script();
        state::seed_random(17);
        ui::set_services(&host_platform);
        state::fill_fixed_positions();
        ASSERT_TRUE(host.host(host_platform, 4793, 8, {"Anna"}));
        ASSERT_TRUE(joerg.join(joerg_platform, "127.0.0.1", 4793, 8, {"Jörg"}));
        joerg.poll_join();
        host.poll_lobby();
        network::fill_player_table(host.seat_names(), host.seat_owners());
        state::write_number(1, state::kCapital, 1000);
        state::write_number(2, state::kCapital, 2000);
        game.wind = {12, 90, "O", 1};
        host.begin_as_host(93);
        ASSERT_EQ(joerg.poll_join(), network::Session::JoinState::Started);
        joerg.battlefield_open();
        host.battlefield_open();
    }
    void TearDown() override {
        host.end();
        joerg.end();
        host_platform.leave_network();
        joerg_platform.leave_network();
        ui::set_services(nullptr);
    }

    headless::HeadlessServices host_platform;
    WaitingPlatform joerg_platform;
    network::Session host, joerg;
};

// Both games end Anna's turn; before its end Jörg's game has gone out of step in one thing (or
// in nothing). The host sees his check value differ, says so and sends its state; his game takes
// it, says so, and both end the next turn alike without a word.
TEST_F(Repairs, AJoinedGameOutOfStepAtATurnEndTakesTheHostsStateAndGoesOnAlike) {
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"nothing", [] {}},
        {"Jörg's capital", [] { state::write_number(2, state::kCapital, 2001); }},
        {"the wind", [] { game.wind.strength = 13; }},
        {"a mine laid",
         [] {
             game.mines[4] = {300, 200, "Ein Gruß von Jörg", ""};
         }},
        {"the random source one draw ahead", [] { state::Random(10); }},
    };
    for (const auto& c : cases) {
        SetUp();
        const size_t h = host.log().size(), j = joerg.log().size();
        // The host's game at the end of the turn.
        host.turn_ended();
        const std::string at_host = network::state_bytes(network::current_state());
        const uint64_t check_at_host = state::game_check_value();
        // Jörg's game at the same turn end.
        c.change();
        const bool differs = state::game_check_value() != check_at_host;
        joerg_platform.host = &host;
        ui::set_services(&joerg_platform);
        try {
            joerg.turn_ended();
        } catch (const ui::ProgramEnd&) {
            ADD_FAILURE() << c.what << ": Jörg's game lost the host";
        }
        EXPECT_EQ(network::state_bytes(network::current_state()), at_host) << c.what;
        EXPECT_EQ(state::game_check_value(), check_at_host) << c.what;
        EXPECT_EQ(count_lines(host.log(),
                              "Jörg weicht nach Zug 1 ab und bekommt den Spielstand "
                              "des Gastgebers",
                              h),
                  differs ? 1 : 0)
            << c.what;
        EXPECT_EQ(count_lines(joerg.log(),
                              "Zug 1 wich vom Spiel des Gastgebers ab: es geht mit "
                              "dessen Spielstand weiter",
                              j),
                  differs ? 1 : 0)
            << c.what;
        EXPECT_TRUE(host.peer_present(1)) << c.what;

        // The game goes on: Jörg's turn changes the same in both games, and they agree.
        state::write_number(2, state::kCapital, 2300);
        ui::set_services(&host_platform);
        host.turn_ended();
        const uint64_t second = state::game_check_value();
        ui::set_services(&joerg_platform);
        try {
            joerg.turn_ended();
        } catch (const ui::ProgramEnd&) {
            ADD_FAILURE() << c.what << ": Jörg's game lost the host after the repair";
        }
        EXPECT_EQ(state::game_check_value(), second) << c.what;
        EXPECT_EQ(count_lines(host.log(), "weicht nach Zug", h), differs ? 1 : 0) << c.what;
        EXPECT_EQ(count_lines(joerg.log(), "wich vom Spiel des Gastgebers ab", j), differs ? 1 : 0)
            << c.what;
        EXPECT_EQ(joerg.turn(), 3u) << c.what;
        EXPECT_EQ(host.turn(), 3u) << c.what;
        joerg_platform.host = nullptr;
        ui::set_services(&host_platform);
        TearDown();
    }
}

// Anna's turn is under way when her computer goes: its connection closes, or it stands still
// and says nothing any more. Jörg's game has played her answers so far and changed the game; it
// says why it cannot go on and keeps the game as it stood when the turn began as the saved game.
TEST_F(Repairs, AHostGoneInTheMiddleOfATurnLeavesTheGameOfTheTurnsStartSaved) {
    const struct {
        const char* what;
        bool closes;
        const char* line;
    } cases[] = {
        {"the connection closes", true, "Verbindung zum Gastgeber verloren: Verbindung beendet"},
        {"the host stands still", false,
         "Verbindung zum Gastgeber verloren: der Gastgeber schweigt seit 4 Sekunden"},
    };
    for (const auto& c : cases) {
        SetUp();
        const ScratchFolder folder;
        const size_t j = joerg.log().size();
        const std::string at_start = state::saved_game_text();
        ASSERT_TRUE(host.local_acting());
        ASSERT_FALSE(joerg.local_acting());
        journal::Answer clock;
        clock.v[0] = 250;
        host.emit(Kind::Clock, clock);
        host.flush();
        ui::set_services(&joerg_platform);
        journal::Answer got;
        ASSERT_TRUE(joerg.take(Kind::Clock, got)) << c.what;
        EXPECT_EQ(got.v[0], 250) << c.what;
        // What Anna's turn has done so far, in Jörg's game.
        state::write_number(1, state::kCapital, 1300);
        game.wind.strength = 20;
        const int64_t before = joerg_platform.now;
        if (c.closes)
            host.end();
        else
            host_platform.frozen = true;
        bool ended = false;
        try {
            joerg.take(Kind::Clock, got);
        } catch (const ui::ProgramEnd&) {
            ended = true;
        }
        EXPECT_TRUE(ended) << c.what;
        EXPECT_EQ(count_lines(joerg.log(), c.line, j), 1) << c.what;
        if (!c.closes) {
            // Gone after 4 s of silence, within a wait of the network.
            EXPECT_GE(joerg_platform.now - before, 4000) << c.what;
            EXPECT_LE(joerg_platform.now - before, 4020) << c.what;
        }
        ASSERT_FALSE(joerg_platform.boxes.empty()) << c.what;
        EXPECT_EQ(joerg_platform.boxes.back().text,
                  "Die Verbindung zum Gastgeber ist abgebrochen.|Das Spiel vom Beginn dieses "
                  "Zuges ist gespeichert.")
            << c.what;
        EXPECT_EQ(ScratchFolder::read_file(state::kSaveFile), at_start) << c.what;
        EXPECT_FALSE(joerg.live()) << c.what;
        ui::set_services(&host_platform);
        TearDown();
        host_platform.frozen = false;
    }
}

}  // namespace
