// A network game on the headless platform, in one process: the host plays the seats of Anna
// and Jörg, and joined spectators take what it sends. Figures: the bytes the host sends per
// turn to one joined game, the time and bytes of a rejoin after 500 turns (the state where the
// turn began and the turn so far: it does not grow with the turns played), and the host's time
// per turn with 16 joined games. Run from the game folder, which holds the terrain file.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <list>
#include <string>
#include <vector>

#include "app/startup.h"
#include "bench_main.h"
#include "journal/keeper.h"
#include "journal/recorder.h"
#include "mine_player.h"
#include "network/lobby.h"
#include "network/seam.h"
#include "network/session.h"
#include "platform/headless/headless_services.h"
#include "state/game.h"
#include "state/player_table.h"
#include "state/random.h"
#include "state/settings.h"
#include "state/text_file.h"
#include "ui/events.h"

namespace {

using state::game;

// The null platform with a player who clicks every notice away at once, lays a mine with a
// right click and ends each turn, and closes the window after `turns` turns.
class Player : public bench::MinePlayer {
  public:
    long turns = 0;
    long ended = 0;
    // The turns the game got to: closing the window ends the network game, and its count.
    mutable long reached = 0;

  protected:
    bool done() const override {
        reached = std::max(reached, long(network::session().turn()));
        return network::session().turn() > uint32_t(turns);
    }
};

// A spectator's end of a connection: it says hello and then only reads.
struct Spectator {
    headless::HeadlessServices platform;
    int conn = 0;
    size_t got = 0;
    void join(int port) {
        conn = platform.net_connect("127.0.0.1", port);
        network::Message hello;
        hello.type = network::Type::Hello;
        hello.code = 1;
        platform.net_send(conn, network::encode(hello));
        // A spectator's platform says it is still there, as a game's does.
        network::Message ping;
        ping.type = network::Type::Ping;
        platform.net_keepalive(conn, network::encode(ping), 1000);
    }
    void drain() { got += platform.net_receive(conn, size_t(1) << 30).size(); }
};

struct Played {
    size_t bytes_to_one = 0;  // sent to the first spectator after the start
    long turns = 0;
    double seconds = 0;
};

// A network game of `turns` turns with `spectators` joined games watching.
Played play(long turns, int spectators, int port) {
    Player player;
    player.turns = turns;
    journal::Recorder recorder(player, 9, 1, "");
    journal::install_keeper(&recorder);
    ui::set_services(&recorder);
    game = state::Game{};
    state::clear_random_script();
    state::seed_random(9);
    std::list<Spectator> watching;
    for (int k = 0; k < spectators; ++k) watching.emplace_back();
    Played p;
    network::Session& s = network::session();
    const auto t0 = std::chrono::steady_clock::now();
    try {
        app::start_game_tables();
        state::set_game_mode(state::GameMode::Network);
        s.host(player, port, 1, {"Anna", "Jörg"});
        for (Spectator& w : watching) w.join(port);
        s.poll_lobby();
        network::fill_player_table(s.seat_names(), s.seat_owners());
        s.begin_as_host(1);
        for (Spectator& w : watching) w.drain();
        const size_t at_start = watching.empty() ? 0 : watching.front().got;
        network::install_seam();
        game.old_game = true;
        try {
            app::play_game();
        } catch (const ui::ProgramEnd&) {
        }
        for (Spectator& w : watching) w.drain();
        p.bytes_to_one = watching.empty() ? 0 : watching.front().got - at_start;
    } catch (const ui::ProgramEnd&) {
    }
    p.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    p.turns = player.reached - 1;
    s.end();
    network::remove_seam();
    journal::install_keeper(nullptr);
    ui::set_services(nullptr);
    return p;
}

void BM_NetworkBytesPerTurn(benchmark::State& st) {
    if (!state::file_exists("felder.dat")) {
        st.SkipWithError("felder.dat not found: run from the game folder");
        return;
    }
    Played p;
    for (auto _ : st) p = play(50, 1, 4801);
    if (p.turns < 50) {
        st.SkipWithError("the game ended early");
        return;
    }
    st.counters["turns"] = double(p.turns);
    st.counters["bytes_per_turn_to_a_peer"] = double(p.bytes_to_one) / double(p.turns);
}
BENCHMARK(BM_NetworkBytesPerTurn)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_NetworkSixteenPeers(benchmark::State& st) {
    if (!state::file_exists("felder.dat")) {
        st.SkipWithError("felder.dat not found: run from the game folder");
        return;
    }
    Played one, sixteen;
    for (auto _ : st) {
        one = play(40, 1, 4802);
        sixteen = play(40, 15, 4803);
    }
    st.counters["host_ms_per_turn_1_peer"] = 1000 * one.seconds / double(one.turns);
    st.counters["host_ms_per_turn_15_peers"] = 1000 * sixteen.seconds / double(sixteen.turns);
}
BENCHMARK(BM_NetworkSixteenPeers)->Unit(benchmark::kMillisecond)->Iterations(1);

// A rejoin after 500 turns: what it gets (the state where the turn began and the turn so far)
// and how long reading and putting that state in memory takes.
void BM_NetworkRejoinAfter500Turns(benchmark::State& st) {
    if (!state::file_exists("felder.dat")) {
        st.SkipWithError("felder.dat not found: run from the game folder");
        return;
    }
    const Played p = play(500, 1, 4804);
    if (p.turns < 500) {
        st.SkipWithError("the game ended early");
        return;
    }
    const std::string bytes = network::state_bytes(network::current_state());
    for (auto _ : st) {
        network::GameState g;
        std::string reason;
        if (!network::read_state(bytes, g) || !network::apply_state(g, reason)) {
            st.SkipWithError("the state did not read back");
            return;
        }
    }
    st.counters["state_bytes"] = double(bytes.size());
    st.counters["turn_bytes_mean"] = double(p.bytes_to_one) / double(p.turns);
}
BENCHMARK(BM_NetworkRejoinAfter500Turns)->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace

int main(int argc, char** argv) {
    return bench::run_benchmarks(argc, argv);
}
