// A game of sixteen computer players on the real battlefield, played on the headless platform:
// how many turns a second the game logic manages, and the memory the game needs at its peak.
// As the real game runs, the journal's recorder writes the journal to a file beside it; one row
// plays without it. The rows of 1,000 and 1,000,000 turns show that the memory does not grow
// with the game. Run from the game folder, which holds the terrain file and the pictures.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/startup.h"
#include "bench_main.h"
#include "computers/computer_player.h"
#include "dialogs/dialog_events.h"
#include "fresh_game.h"
#include "journal/keeper.h"
#include "journal/recorder.h"
#include "notice_clicker.h"
#include "platform/headless/headless_services.h"
#include "state/game.h"
#include "state/player_table.h"
#include "state/random.h"
#include "state/text_file.h"
#include "turns/turn_driver.h"
#include "ui/events.h"
#include "ui/services.h"

namespace {

using state::game;

constexpr int kPlayers = 16;

// The clicking player, who keeps nothing of what a test would look at, so the memory measured
// is the game's.
class AutoClickServices : public bench::NoticeClicker {
  public:
    AutoClickServices() { keep_logs = false; }
};

// A folder of its own for the journal, gone with everything in it at the end.
class JournalFolder {
  public:
    JournalFolder() {
        std::string name =
            (std::filesystem::temp_directory_path() / "brontal_bench_XXXXXX").string();
        if (mkdtemp(name.data())) path = name;
    }
    ~JournalFolder() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

// Start-up as the program runs it, with sixteen computer players instead of the title screen.
// `services` is the platform or the recorder above it.
void set_up_game(ui::Services& services, uint64_t seed) {
    bench::fresh_tables(services, seed);
    // The settings leave the setup dialog's default count; the players here are all there are.
    game.players.count = 0;
    for (int k = 1; k <= kPlayers; ++k) {
        state::add_row();
        state::write_text(k, state::kName, "Computer " + std::to_string(k));
        state::write_number(k, state::kGroup, 1 + (k - 1) % 4);
    }
    journal::game_begins();
    app::open_main_window();
}

// Plays computer turns until `last` have ended, then starts no other, which stops the game's own
// loop of computer turns. The game stops earlier when a turn goes to a player who is not a
// computer or ends without button 8, and when the program ends. Gives the turns played.
long play(long last) {
    long turns = 1;
    auto& hand_over = turns::hand_over();
    const auto real_turn = hand_over.computer_turn;
    hand_over.computer_turn = [&] {
        if (turns == last) return;
        turns += 1;
        real_turn();
    };
    game.computer_turn = true;
    try {
        computers::computer_turn();
    } catch (const ui::ProgramEnd&) {
    }
    hand_over.computer_turn = real_turn;
    return turns;
}

// Each repetition plays a game of its own seed; the median over the repetitions is the figure.
// Arguments: the turns, and whether the journal is written.
void BM_AllComputerGame(benchmark::State& st) {
    static uint64_t seed = 0;
    if (!state::file_exists("felder.dat")) {
        st.SkipWithError("felder.dat not found: run from the game folder");
        return;
    }
    const long wanted = st.range(0);
    const bool with_journal = st.range(1) != 0;
    long turns = 0;
    double peak = 0, game_megabytes = 0, journal_bytes = 0;
    for (auto _ : st) {
        st.PauseTiming();
        // The peak of this game alone, and what the process held before it began.
        bench::reset_peak_memory();
        const double before = bench::current_megabytes();
        const uint64_t game_seed = ++seed;
        AutoClickServices platform;
        JournalFolder folder;
        std::unique_ptr<journal::Recorder> recorder;
        if (with_journal) {
            if (folder.path.empty()) {
                st.SkipWithError("no folder for the journal");
                break;
            }
            recorder = std::make_unique<journal::Recorder>(platform, game_seed, 1,
                                                           folder.path + "/spiel.jnl");
            journal::install_keeper(recorder.get());
        }
        set_up_game(recorder ? static_cast<ui::Services&>(*recorder) : platform, game_seed);
        st.ResumeTiming();
        const long played = play(wanted);
        st.PauseTiming();
        bool journal_whole = true;
        if (recorder) {
            recorder->close();
            journal_whole = recorder->turns() == played;
            std::error_code ec;
            journal_bytes = double(std::filesystem::file_size(folder.path + "/spiel.jnl", ec));
        }
        journal::install_keeper(nullptr);
        ui::set_services(nullptr);
        recorder.reset();
        peak = std::max(peak, bench::peak_megabytes());
        game_megabytes = std::max(game_megabytes, bench::peak_megabytes() - before);
        turns += played;
        if (played != wanted) {
            const std::string why = "the game stopped after " + std::to_string(played) +
                                    " of its " + std::to_string(wanted) + " turns";
            st.SkipWithError(why.c_str());
            break;
        }
        if (!journal_whole) {
            st.SkipWithError("the journal does not hold every turn that ended");
            break;
        }
        if (!state::random_draws().empty()) {
            st.SkipWithError("the random source kept a record of its draws");
            break;
        }
        st.ResumeTiming();
    }
    st.counters["turns_per_second"] =
        benchmark::Counter(double(turns), benchmark::Counter::kIsRate);
    // The process at its peak, and the game's part of it: above what the process held before.
    st.counters["peak_MB"] = peak;
    st.counters["game_MB"] = game_megabytes;
    if (with_journal) st.counters["journal_MB"] = journal_bytes / 1e6;
}
// One game per repetition: bench.sh asks for five.
BENCHMARK(BM_AllComputerGame)
    ->ArgNames({"turns", "journal"})
    ->Args({1000, 1})
    ->Args({20000, 0})
    ->Args({20000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
// The game that runs for days: once, whatever the repetitions asked.
BENCHMARK(BM_AllComputerGame)
    ->ArgNames({"turns", "journal"})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(1);

}  // namespace

int main(int argc, char** argv) {
    return bench::run_benchmarks(argc, argv);
}
