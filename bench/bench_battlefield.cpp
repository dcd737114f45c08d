// New battlefields from a number:
// - the time to draw one, terrain and all sixteen tiles with the overview, on one core;
// - many numbers (--numbers N, 1000 unless given): how many fail the terrain checks, and the
//   spread (min, median, max) of the water's share, the height range and the drive from home to
//   the farthest summit, beside "Brontal" when its terrain file is in the folder;
// - duels of a "Kanonier" (strength 2) against a "Rekrut" (strength 1) on new battlefields
//   (--fields N, 50; --games N per battlefield, 20; --rounds N before a game counts as
//   undecided, 400; --first-field F to begin with battlefield F, so processes can share them):
//   the Kanonier's win rate and the longest a computer stood on one cell.
// The benchmark stops with an error when a battlefield fails a check or a computer stood still
// for 20 rounds, so a brief run in the tests fails on a harness that no longer measures this.
// Then Google Benchmark's own options.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "bench_main.h"
#include "duel_game.h"
#include "landscape/battlefield.h"
#include "state/game.h"
#include "state/map.h"
#include "state/text_file.h"

namespace {

using landscape::Grid;

bool failed = false;

void fail(const std::string& what) {
    std::fprintf(stderr, "bench_battlefield: %s\n", what.c_str());
    failed = true;
}

// --- Time to draw one battlefield ----------------------------------------------------------

void BM_GenerateBattlefield(benchmark::State& st) {
    uint32_t number = 1;
    for (auto _ : st) {
        const landscape::Battlefield f = landscape::generate_battlefield(number++);
        benchmark::DoNotOptimize(f.tiles.data());
        st.PauseTiming();
        const bool sound =
            landscape::terrain_faults(f.grid).empty() && landscape::depot_faults(f.grid).empty();
        const bool painted = std::all_of(f.tiles.begin(), f.tiles.end(),
                                         [](const std::string& t) { return t.size() > 1078; });
        st.ResumeTiming();
        if (!sound || !painted) {
            st.SkipWithError(("battlefield " + std::to_string(number - 1) +
                              (sound ? " lacks a tile" : " fails the terrain checks"))
                                 .c_str());
            break;
        }
    }
    st.SetLabel("terrain, 16 tiles and the overview");
}
BENCHMARK(BM_GenerateBattlefield)->Unit(benchmark::kMillisecond);

void BM_GenerateTerrainOnly(benchmark::State& st) {
    uint32_t number = 1;
    for (auto _ : st) benchmark::DoNotOptimize(landscape::generate_grid(number++));
}
BENCHMARK(BM_GenerateTerrainOnly)->Unit(benchmark::kMillisecond);

// --- The spread of many battlefields ---------------------------------------------------------

struct Figures {
    double water_share;  // percent of the cells
    int height_range;    // highest dry level minus the lowest
    int farthest;        // the longest drive in cells from a start to its farthest summit
    int detour;          // the most cells a drive from a start to a summit takes beyond the
                         // straight steps across and down
};

// Side steps over dry land from a start, other homes blocking, to each cell.
std::vector<int> drives_from(const Grid& g, landscape::Cell s) {
    std::vector<int> steps(61 * 41, -1);
    auto at = [](int i, int j) { return size_t(i * 41 + j); };
    auto start = [](int i, int j) {
        for (const landscape::Cell& c : landscape::kStartCells)
            if (c.i == i && c.j == j) return true;
        return false;
    };
    std::deque<landscape::Cell> queue{s};
    steps[at(s.i, s.j)] = 0;
    while (!queue.empty()) {
        const landscape::Cell c = queue.front();
        queue.pop_front();
        for (const landscape::Cell n :
             {landscape::Cell{c.i + 1, c.j}, landscape::Cell{c.i - 1, c.j},
              landscape::Cell{c.i, c.j + 1}, landscape::Cell{c.i, c.j - 1}})
            if (n.i >= 1 && n.i <= 60 && n.j >= 1 && n.j <= 40 && steps[at(n.i, n.j)] < 0 &&
                g[n.i][n.j] != landscape::kWater && !start(n.i, n.j)) {
                steps[at(n.i, n.j)] = steps[at(c.i, c.j)] + 1;
                queue.push_back(n);
            }
    }
    return steps;
}

Figures figures_of(const Grid& g) {
    Figures f{0, 0, 0, 0};
    int water = 0, low = 99, high = -1;
    for (int i = 1; i <= 60; ++i)
        for (int j = 1; j <= 40; ++j) {
            if (g[i][j] == landscape::kWater) {
                ++water;
                continue;
            }
            low = std::min(low, int(g[i][j]));
            high = std::max(high, int(g[i][j]));
        }
    f.water_share = 100.0 * water / 2400;
    f.height_range = high - low;
    for (const landscape::Cell& s : landscape::kStartCells) {
        const std::vector<int> steps = drives_from(g, s);
        for (const landscape::Cell& m : landscape::kSummitCells) {
            const int drive = steps[size_t(m.i * 41 + m.j)];
            f.farthest = std::max(f.farthest, drive);
            f.detour = std::max(f.detour, drive - std::abs(m.i - s.i) - std::abs(m.j - s.j));
        }
    }
    return f;
}

template <typename T>
T median_of(std::vector<T> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void spread_table(int numbers) {
    std::vector<double> water;
    std::vector<int> heights, drives, detours;
    int failing = 0;
    for (int k = 0; k < numbers; ++k) {
        const uint32_t number = uint32_t(k) * 2654435761u + 12345u;
        const Grid g = landscape::generate_grid(number);
        const auto faults = landscape::terrain_faults(g), depots = landscape::depot_faults(g);
        if (!faults.empty() || !depots.empty()) {
            ++failing;
            fail("battlefield " + std::to_string(number) +
                 " fails: " + (faults.empty() ? depots : faults).front());
        }
        const Figures f = figures_of(g);
        water.push_back(f.water_share);
        heights.push_back(f.height_range);
        drives.push_back(f.farthest);
        detours.push_back(f.detour);
    }
    std::printf("%d new battlefields: %d fail the terrain checks\n", numbers, failing);
    std::printf("%-44s %8s %8s %8s %9s\n", "", "min", "median", "max", "Brontal");
    landscape::Grid brontal{};
    const bool shipped = state::file_exists("felder.dat");
    if (shipped) {
        state::game = state::Game{};
        state::read_terrain_file();
        brontal = state::game.terrain;
    }
    const Figures b = figures_of(brontal);
    auto row = [&](const char* name, auto values, double own) {
        std::sort(values.begin(), values.end());
        std::printf("%-44s %8.1f %8.1f %8.1f", name, double(values.front()),
                    double(median_of(values)), double(values.back()));
        if (shipped)
            std::printf(" %9.1f\n", own);
        else
            std::printf(" %9s\n", "-");
    };
    row("water share (% of the cells)", water, b.water_share);
    row("height range (levels)", heights, b.height_range);
    row("drive from a home to the farthest summit", drives, b.farthest);
    row("longest detour from a home to a summit", detours, b.detour);
    std::fflush(stdout);
}

// --- Duels on new battlefields ----------------------------------------------------------------

void duel_table(int first_field, int fields, int games, int rounds) {
    int kanonier = 0, rekrut = 0, open = 0, longest = 0;
    for (int f = first_field; f < first_field + fields; ++f) {
        const uint32_t number = uint32_t(f) * 40503u + 977u;
        const Grid g = landscape::generate_grid(number);
        for (int k = 0; k < games; ++k) {
            const bench::Outcome o =
                bench::play_game({2, 1}, 3000 + uint64_t(f) * 100 + uint64_t(k), rounds, &g);
            if (std::getenv("BENCH_PROGRESS"))
                std::fprintf(stderr,
                             "battlefield %u game %d: winner %d after %d rounds, stood %d (%s)\n",
                             number, k, o.winner, o.rounds, o.longest_stand, o.stood.c_str());
            (o.winner == 0 ? kanonier : o.winner == 1 ? rekrut : open) += 1;
            longest = std::max(longest, o.longest_stand);
            if (o.longest_stand >= 20)
                fail("a computer stood on one cell for " + std::to_string(o.longest_stand) +
                     " rounds on battlefield " + std::to_string(number) + ", game " +
                     std::to_string(k));
        }
    }
    const int played = fields * games;
    std::printf(
        "\n\"Kanonier\" against \"Rekrut\" on %d new battlefields, %d games each "
        "(undecided after %d rounds counts for nobody)\n",
        fields, games, rounds);
    std::printf(
        "Kanonier wins %.1f%%, Rekrut wins %.1f%%, undecided %.1f%%; the longest a "
        "computer stood on one cell: %d rounds\n",
        100.0 * kanonier / played, 100.0 * rekrut / played, 100.0 * open / played, longest);
    std::fflush(stdout);
}

int option(int& argc, char** argv, const char* name, int fallback) {
    const std::string v = bench::take_option(argc, argv, name, "");
    return v.empty() ? fallback : std::atoi(v.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    const int numbers = option(argc, argv, "--numbers", 1000);
    const int fields = option(argc, argv, "--fields", 50);
    const int games = option(argc, argv, "--games", 20);
    const int rounds = option(argc, argv, "--rounds", 400);
    // Several processes can share the duels: each plays its own run of battlefields.
    const int first_field = option(argc, argv, "--first-field", 0);
    if (numbers > 0) spread_table(numbers);
    if (fields > 0 && games > 0) duel_table(first_field, fields, games, rounds);
    const int status = bench::run_benchmarks(argc, argv);
    return failed ? 1 : status;
}
