// The cost of a whole shot without a screen: a 50 kg shell fired at 45 degrees over level
// ground on the headless platform, from the gun to the crater, in flight steps per second.
#include <benchmark/benchmark.h>

#include "artillery/flight.h"
#include "bench_main.h"
#include "dialogs/dialog_events.h"
#include "platform/headless/headless_services.h"
#include "state/game.h"
#include "state/map.h"
#include "state/player_table.h"
#include "ui/events.h"

namespace {

using state::game;

void BM_WholeShot(benchmark::State& st) {
    headless::HeadlessServices platform;
    platform.record_ops = false;
    ui::set_services(&platform);
    ui::install_event_receiver(dialogs::HandleDialogEvent);
    game = state::Game{};
    state::fill_fixed_positions();
    for (auto& column : game.terrain) column.fill(3);
    platform.open_window(ui::kMainWindow, ui::WindowStyle::Main, "", {0, 0, 1920, 1080});
    platform.windows[ui::kMainWindow].client = {1920, 1080};
    platform.create_offscreen(1920, 1080);
    state::add_row();
    state::add_row();
    game.players.current = 1;
    state::write_text(1, state::kTankX, "100");
    state::write_text(1, state::kTankY, "400");
    game.wind = {12, 225, "SW", 1};
    int64_t steps = 0;
    for (auto _ : st) {
        state::set_cur(state::kElevation, 45);
        state::set_cur(state::kDirection, 90);
        state::set_cur(state::kCharge, 50);
        game.shots_this_turn = 0;
        artillery::FireShell();
        platform.copies.clear();
        steps += game.shot.steps;
        // Such a shot flies about 124 steps; a short one is not the shot measured here.
        if (game.shot.steps < 100) {
            st.SkipWithError("the shell landed within 100 steps");
            break;
        }
    }
    st.counters["steps"] = benchmark::Counter(double(steps) / double(st.iterations()));
    st.counters["steps/s"] = benchmark::Counter(double(steps), benchmark::Counter::kIsRate);
    ui::set_services(nullptr);
}
BENCHMARK(BM_WholeShot)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::run_benchmarks(argc, argv);
}
