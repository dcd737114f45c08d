// A game of sixteen computer players on the real battlefield, played on the headless platform:
// how many turns a second the game logic manages, and the memory the game needs at its peak.
// Run from the game folder, which holds the terrain file and the pictures.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdint>
#include <string>

#include "app/startup.h"
#include "bench_main.h"
#include "computers/computer_player.h"
#include "dialogs/dialog_events.h"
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
constexpr long kTurns = 20000;

// The clicking player, who also drops what a test would look at.
class AutoClickServices : public bench::NoticeClicker {
  public:
    // What a test would look at is dropped, so memory measures the game alone.
    void forget() {
        boxes.clear();
        copies.clear();
        media.clear();
    }
};

// Start-up as the program runs it, with sixteen computer players instead of the title screen.
void set_up_game(AutoClickServices& platform, uint64_t seed) {
    ui::set_services(&platform);
    ui::install_event_receiver(dialogs::HandleDialogEvent);
    computers::install_computer_players();
    state::game = state::Game{};
    state::clear_random_script();
    state::seed_random(seed);
    app::start_game_tables();
    // The settings leave the setup dialog's default count; the players here are all there are.
    game.players.count = 0;
    for (int k = 1; k <= kPlayers; ++k) {
        state::add_row();
        state::write_text(k, state::kName, "Computer " + std::to_string(k));
        state::write_number(k, state::kGroup, 1 + (k - 1) % 4);
    }
    app::open_main_window();
}

// Plays computer turns until kTurns have begun, then lets the next turn pass without ending,
// which stops the game's own loop of computer turns. The game stops earlier when a turn goes to
// a player who is not a computer or ends without button 8, and when the program ends. Gives the
// turns begun.
long play(AutoClickServices& platform) {
    long turns = 1;
    auto& hand_over = turns::hand_over();
    const auto real_turn = hand_over.computer_turn;
    hand_over.computer_turn = [&] {
        platform.forget();
        if (turns == kTurns) return;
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

double peak_megabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// Each repetition plays a game of its own seed; the median over the repetitions is the figure.
void BM_AllComputerGame(benchmark::State& st) {
    static uint64_t seed = 0;
    if (!state::file_exists("felder.dat")) {
        st.SkipWithError("felder.dat not found: run from the game folder");
        return;
    }
    long turns = 0;
    for (auto _ : st) {
        st.PauseTiming();
        AutoClickServices platform;
        set_up_game(platform, ++seed);
        st.ResumeTiming();
        const long played = play(platform);
        st.PauseTiming();
        ui::set_services(nullptr);
        turns += played;
        if (played != kTurns) {
            const std::string why = "the game stopped after " + std::to_string(played) +
                                    " of its " + std::to_string(kTurns) + " turns";
            st.SkipWithError(why.c_str());
            break;
        }
        st.ResumeTiming();
    }
    st.counters["turns_per_second"] =
        benchmark::Counter(double(turns), benchmark::Counter::kIsRate);
    st.counters["peak_MB"] = peak_megabytes();
}
// One game per repetition: bench.sh asks for five.
BENCHMARK(BM_AllComputerGame)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    return bench::run_benchmarks(argc, argv);
}
