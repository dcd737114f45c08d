// The journal of a game: how fast games of 1,000, 20,000 and 100,000 turns of computer players
// replay without a window, the memory the replay takes beside the journal, that each replay ends
// in the live game's saved game, and how many bytes of journal a turn takes (a computer's, and a
// human player's in a 50-turn game and in the whole-game program test, when its journal is
// there). Run from the game folder, which holds the terrain file and the pictures.
// "--journals DIR" keeps each game's journal and its saved game at the end in DIR, as
// spiel-TURNS.jnl and spiel-TURNS.sav, for brontal-replay.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/replay.h"
#include "app/startup.h"
#include "bench_main.h"
#include "journal/journal_file.h"
#include "journal/keeper.h"
#include "journal/recorder.h"
#include "mine_player.h"
#include "platform/headless/headless_services.h"
#include "state/game.h"
#include "state/player_table.h"
#include "state/random.h"
#include "state/saved_game.h"
#include "state/text_file.h"
#include "ui/events.h"

namespace {

using state::game;

// The null platform, recording nothing, with a player who clicks every notice away at once,
// ends the first turn on the command bar and closes the window after `turns` turns. With
// `human` set, player 1 is a person who lays a mine with a right click and ends each turn.
class Player : public bench::MinePlayer {
  public:
    Player() { keep_logs = false; }
    const journal::Recorder* recorder = nullptr;
    long turns = 0;

  protected:
    bool done() const override { return recorder && recorder->turns() >= turns; }
    bool clicks_now() const override { return !state::is_computer(game.players.current); }
};

// Where "--journals" asks the games to be kept; empty keeps none.
std::string journal_folder;

// A game as it was played: its journal and its saved game when the window closed.
struct PlayedGame {
    std::string journal, saved;
};

// A game from start-up to the closed window with its journal kept in memory.
PlayedGame record_game(const std::vector<std::string>& names, long turns, uint64_t seed) {
    Player player;
    player.turns = turns;
    journal::Recorder recorder(player, seed, 1, "");
    player.recorder = &recorder;
    journal::install_keeper(&recorder);
    ui::set_services(&recorder);
    game = state::Game{};
    state::clear_random_script();
    state::seed_random(seed);
    try {
        app::start_game_tables();
        game.players.count = 0;
        for (size_t k = 0; k < names.size(); ++k) {
            state::add_row();
            state::write_text(game.players.count, state::kName, names[k]);
            state::write_number(game.players.count, state::kGroup, 1 + k % 4);
        }
        app::play_game();
    } catch (const ui::ProgramEnd&) {
        recorder.close();
    }
    journal::install_keeper(nullptr);
    ui::set_services(nullptr);
    return {recorder.text(), state::saved_game_text()};
}

bool keep(const std::string& name, const std::string& text) {
    if (journal_folder.empty()) return true;
    std::ofstream out(journal_folder + "/" + name, std::ios::binary);
    out << text;
    return bool(out.flush());
}

// The bytes of each turn of a journal: from one "T" line to the next, the "T" line included.
std::vector<size_t> turn_bytes(const std::string& text) {
    std::vector<size_t> sizes;
    size_t from = text.find("records\n");
    if (from == std::string::npos) return sizes;
    from += 8;
    for (size_t at = text.find("\nT ", from - 1); at != std::string::npos;
         at = text.find("\nT ", at + 1)) {
        const size_t end = text.find('\n', at + 1);
        if (end == std::string::npos) break;
        sizes.push_back(end + 1 - from);
        from = end + 1;
    }
    return sizes;
}

double median(std::vector<size_t> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? double(v[v.size() / 2]) : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2.0;
}

std::vector<std::string> computers(int n) {
    std::vector<std::string> names;
    for (int k = 1; k <= n; ++k) names.push_back("Computer " + std::to_string(k));
    return names;
}

// The whole journal of a game of computer turns, replayed on the headless platform to the saved
// game the live game ended in.
void BM_ReplayComputerGame(benchmark::State& st) {
    if (!state::file_exists("felder.dat")) {
        st.SkipWithError("felder.dat not found: run from the game folder");
        return;
    }
    const long turns = st.range(0);
    // Player 1 is a person only for the first click that starts the computers' turns.
    std::vector<std::string> names = computers(8);
    names.insert(names.begin(), "Anna");
    const PlayedGame live = record_game(names, turns, 7);
    const std::string name = "spiel-" + std::to_string(turns);
    if (!keep(name + ".jnl", live.journal) || !keep(name + ".sav", live.saved)) {
        st.SkipWithError("the journal could not be kept in the folder of --journals");
        return;
    }
    journal::Journal j;
    std::string reason;
    if (!journal::read_journal(live.journal, j, reason)) {
        st.SkipWithError(reason.c_str());
        return;
    }
    long checked = 0;
    double replay_megabytes = 0;
    for (auto _ : st) {
        // The memory the replay takes beside the journal it has been given.
        const double before = bench::current_megabytes();
        bench::reset_peak_memory();
        headless::HeadlessServices base;
        base.record_ops = false;
        base.keep_logs = false;
        const app::ReplayResult r = app::replay_journal(j, base);
        replay_megabytes = std::max(replay_megabytes, bench::peak_megabytes() - before);
        if (r.outcome != app::ReplayResult::Complete) {
            st.SkipWithError(r.message.c_str());
            return;
        }
        if (state::saved_game_text() != live.saved) {
            st.SkipWithError("the replay ends in another saved game than the live game");
            return;
        }
        checked += r.turns_checked;
    }
    st.counters["turns_per_second"] =
        benchmark::Counter(double(checked), benchmark::Counter::kIsRate);
    st.counters["turns"] = double(j.ended_turns);
    st.counters["journal_MB"] = live.journal.size() / 1e6;
    st.counters["replay_MB"] = replay_megabytes;
    // Per computer turn: the turns after the first (Anna's).
    std::vector<size_t> sizes = turn_bytes(live.journal);
    size_t total = 0;
    for (size_t k = 0; k < sizes.size(); ++k)
        if (state::is_computer(1 + int(k % names.size()))) total += sizes[k];
    st.counters["bytes_per_computer_turn"] =
        double(total) / double(sizes.size() - sizes.size() / names.size());
}
BENCHMARK(BM_ReplayComputerGame)
    ->ArgName("turns")
    ->Arg(1000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);
// The long game once: its recording alone takes seconds.
BENCHMARK(BM_ReplayComputerGame)
    ->ArgName("turns")
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(1);

// Bytes of journal per human turn: a 50-turn game of Anna and Jörg, and the whole-game test.
void BM_JournalBytesPerHumanTurn(benchmark::State& st) {
    std::string text;
    for (auto _ : st) text = record_game({"Anna", "Jörg"}, 50, 3).journal;
    std::vector<size_t> sizes = turn_bytes(text);
    st.counters["median_bytes_50_turn_game"] = median(sizes);
    std::ifstream whole("../tests/program/whole_game/spiel.jnl", std::ios::binary);
    if (whole) {
        std::stringstream s;
        s << whole.rdbuf();
        const std::vector<size_t> program = turn_bytes(s.str());
        st.counters["median_bytes_whole_game_test"] = median(program);
        sizes.insert(sizes.end(), program.begin(), program.end());
    }
    st.counters["median_bytes_per_human_turn"] = median(sizes);
}
BENCHMARK(BM_JournalBytesPerHumanTurn)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    journal_folder = bench::take_option(argc, argv, "--journals", "");
    return bench::run_benchmarks(argc, argv);
}
