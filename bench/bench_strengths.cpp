// The computer players that fight, on the real battlefield and the headless platform:
// - shots until the first hit, by strength, at about 200, 400 and 600 map units in winds of
//   0 to 40, from random positions (a case counts as reachable when a search over the gun's
//   whole range of settings finds a hit);
// - the time to choose one shot;
// - duels of whole games: 3 against 2, 2 against 1, 1 against the computer that only drives,
//   and four strength-3 players; win rates (all five summits) and rounds to the win.
// Run from the game folder, which holds the terrain file. Options: --cases N (positions per
// distance, 100 unless given), --games N (games per duel, 200), --rounds N (the most rounds a
// game may last before it counts as undecided, 400), --duel K (only duel K, 0 to 3),
// --first-game G (the duels' games begin with game G, so processes can share them); then
// Google Benchmark's own options. Diagnostics on stderr: BENCH_DEBUG=1 names every reachable
// case the first shot of a "Meisterkanonier" misses, BENCH_PROGRESS=1 tells each game's winner,
// BENCH_TRACE=1 shows every player's state every 25 rounds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/startup.h"
#include "artillery/flight.h"
#include "bench_main.h"
#include "computers/computer_aim.h"
#include "computers/computer_fighter.h"
#include "computers/computer_player.h"
#include "dialogs/dialog_events.h"
#include "duel_game.h"
#include "notice_clicker.h"
#include "platform/headless/headless_services.h"
#include "state/game.h"
#include "state/map.h"
#include "state/player_table.h"
#include "state/random.h"
#include "state/text_file.h"
#include "turns/turn_driver.h"
#include "ui/events.h"

namespace {

using state::game;

using bench::DuelServices;
using bench::fresh_tables;
using bench::Outcome;
using bench::play_game;

uint64_t draw_seed = 1;
// The bench's own draws, apart from the game's.
int own_random(int n) {
    draw_seed = draw_seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int>((draw_seed >> 33) % static_cast<uint64_t>(n));
}

bool land(double x, double y) {
    if (x < 0 || y < 0 || x > 1180 || y > 780) return false;
    const int level = state::terrain_level(int(x) / 20 + 1, int(y) / 20 + 1);
    return level != 99 && level != 0;
}

// --- Shots until the first hit ------------------------------------------------------------

// Whether any setting of the gun hits: every second elevation, directions around the bearing
// and, for each, the charge found by halving the range of charges.
bool reachable(double sx, double sy, double tx, double ty, const state::Wind& w) {
    const double b = computers::compass_bearing(sx + 8, sy + 8, tx, ty);
    const double want = std::hypot(tx - sx - 8, ty - sy - 8);
    for (int e = 0; e <= 80; e += 2)
        for (int dd = -12; dd <= 12; ++dd) {
            const int d = ((static_cast<int>(std::lround(b)) + dd) % 360 + 360) % 360;
            int lo = 1, hi = 50;
            while (lo <= hi) {
                const int c = (lo + hi) / 2;
                const state::Point p = artillery::simulate_flight(sx, sy, e, d, c, w);
                if (std::hypot(p.x - tx, p.y - ty) < 25) return true;
                const double got = std::hypot(p.x - sx - 8, p.y - sy - 8);
                if (got < want)
                    lo = c + 1;
                else
                    hi = c - 1;
            }
        }
    return false;
}

struct ShotCase {
    double sx, sy, tx, ty;  // the shooter's tank, the target's reference point
    state::Wind wind;
};

// Cases at about distance d: both on land, the wind 0 to 40 from anywhere.
std::vector<ShotCase> shot_cases(double d, int count) {
    std::vector<ShotCase> cases;
    while (static_cast<int>(cases.size()) < count) {
        const double sx = 20.0 * own_random(60), sy = 20.0 * own_random(40);
        const double a = own_random(360) * 3.14159265358979 / 180;
        const double r = d - 20 + own_random(41);
        const double tx = 20.0 * std::round((sx + r * std::cos(a)) / 20),
                     ty = 20.0 * std::round((sy + r * std::sin(a)) / 20);
        if (!land(sx, sy) || !land(tx, ty)) continue;
        cases.push_back(
            {sx, sy, tx + 8, ty + 8, {double(own_random(41)), double(own_random(360)), "", 1}});
    }
    return cases;
}

int shots_until_hit(int strength, const ShotCase& c, int limit) {
    for (int n = 0; n < limit; ++n) {
        const state::Point at = computers::aim_point(
            strength, n, std::hypot(c.tx - c.sx - 8, c.ty - c.sy - 8), c.tx, c.ty);
        const computers::GunLaying g = computers::lay_gun(
            c.sx, c.sy, at.x, at.y, c.wind, 50, strength >= 3 ? 3 : 8, strength >= 3 ? 2 : 0);
        if (std::hypot(g.impact.x - c.tx, g.impact.y - c.ty) < 25) return n + 1;
    }
    return limit + 1;
}

double median(std::vector<int> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2.0;
}

void shot_table(int cases_per_distance) {
    std::printf("Shots until the first hit (reachable cases; at most 30 shots counted)\n");
    std::printf("%8s %6s %10s %12s %10s %10s %12s\n", "distance", "cases", "reachable",
                "s3 one shot", "s3 median", "s2 median", "s1 median");
    for (const double d : {200.0, 400.0, 600.0}) {
        int reach = 0, one = 0;
        std::vector<int> s1, s2, s3;
        for (const ShotCase& c : shot_cases(d, cases_per_distance)) {
            if (!reachable(c.sx, c.sy, c.tx, c.ty, c.wind)) continue;
            ++reach;
            const int n3 = shots_until_hit(3, c, 30);
            one += n3 == 1;
            if (n3 != 1 && std::getenv("BENCH_DEBUG")) {
                const computers::GunLaying g =
                    computers::lay_gun(c.sx, c.sy, c.tx, c.ty, c.wind, 50, 3, 2);
                std::fprintf(stderr,
                             "missed: from %.0f,%.0f to %.0f,%.0f wind %.0f from %.0f: e %d d %d "
                             "c %d miss %.1f\n",
                             c.sx, c.sy, c.tx, c.ty, c.wind.strength, c.wind.direction, g.elevation,
                             g.direction, g.charge, g.miss);
            }
            s3.push_back(n3);
            s2.push_back(shots_until_hit(2, c, 30));
            s1.push_back(shots_until_hit(1, c, 30));
        }
        std::printf("%8.0f %6d %10d %11.1f%% %10.1f %10.1f %12.1f\n", d, cases_per_distance, reach,
                    reach ? 100.0 * one / reach : 0.0, median(s3), median(s2), median(s1));
        std::fflush(stdout);
    }
}

// --- Duels ----------------------------------------------------------------------------------

struct Duel {
    const char* name;
    std::vector<int> strengths;  // per player; 0 the computer that only drives
};

void duel_table(int first_game, int games, int max_rounds, int only) {
    const Duel duels[] = {{"3 against 2", {3, 2}},
                          {"2 against 1", {2, 1}},
                          {"1 against the driving computer", {1, 0}},
                          {"four of strength 3", {3, 3, 3, 3}}};
    std::printf("\nDuels of %d games (a game undecided after %d rounds counts for nobody)\n", games,
                max_rounds);
    std::printf("%-32s %10s %10s %10s %14s\n", "duel", "first wins", "other wins", "undecided",
                "median rounds");
    for (int k = 0; k < 4; ++k) {
        const Duel& d = duels[k];
        if (only >= 0 && only != k) continue;
        int first = 0, other = 0, open = 0;
        std::vector<int> rounds;
        for (int g = 0; g < games; ++g) {
            const Outcome o = play_game(d.strengths, 1000 + first_game + g, max_rounds);
            if (std::getenv("BENCH_PROGRESS"))
                std::fprintf(stderr, "%s game %d: winner %d after %d rounds\n", d.name,
                             first_game + g, o.winner, o.rounds);
            if (o.winner < 0)
                ++open;
            else {
                (o.winner == 0 ? first : other) += 1;
                rounds.push_back(o.rounds);
            }
        }
        std::printf("%-32s %9.1f%% %9.1f%% %9.1f%% %14.1f\n", d.name, 100.0 * first / games,
                    100.0 * other / games, 100.0 * open / games, median(rounds));
        std::fflush(stdout);
    }
}

// Rounds until a human who only ends his turns is first hit by one "Meisterkanonier" (the
// human plays first, as in a game against the computer); 0 when not within max_rounds.
int rounds_until_human_hit(uint64_t seed, int max_rounds) {
    DuelServices platform;
    fresh_tables(platform, seed);
    game.players.count = 0;
    state::add_row();
    state::write_text(1, state::kName, "Anna");
    state::add_row();
    state::write_text(2, state::kName, "Computer 1");
    state::write_number(2, state::kComputerStrength, 3);
    app::open_main_window();
    int hit = 0;
    try {
        for (int round = 1; round <= max_rounds && hit == 0; ++round) {
            game.players.current = 1;
            turns::command_bar_click(20, 340);
            if (state::read_number(1, state::kCondition) < 100 ||
                state::read_number(1, state::kKills) < 0)
                hit = round;
        }
    } catch (const ui::ProgramEnd&) {
    }
    ui::set_services(nullptr);
    return hit;
}

void human_table(int games) {
    int within_ten = 0;
    std::vector<int> rounds;
    for (int g = 0; g < games; ++g) {
        const int r = rounds_until_human_hit(5000 + g, 30);
        if (r > 0 && r <= 10) ++within_ten;
        rounds.push_back(r > 0 ? r : 31);
    }
    std::printf(
        "\nA human who only ends turns against one Meisterkanonier, %d games: hit within "
        "ten rounds in %.1f%%, median round of the first hit %.1f\n",
        games, 100.0 * within_ten / games, median(rounds));
}

// --- Time to choose one shot ---------------------------------------------------------------

void BM_ChooseShot(benchmark::State& st) {
    DuelServices platform;
    fresh_tables(platform, 7);
    game.players.count = 0;
    for (int k = 1; k <= 2; ++k) {
        state::add_row();
        state::write_text(k, state::kName, "Computer " + std::to_string(k));
    }
    state::write_number(1, state::kComputerStrength, static_cast<int>(st.range(0)));
    const std::vector<ShotCase> cases = shot_cases(400, 50);
    size_t i = 0;
    for (auto _ : st) {
        const ShotCase& c = cases[i++ % cases.size()];
        st.PauseTiming();
        state::write_number(1, state::kTankX, c.sx);
        state::write_number(1, state::kTankY, c.sy);
        state::write_number(2, state::kTankX, c.tx - 8);
        state::write_number(2, state::kTankY, c.ty - 8);
        game.wind = c.wind;
        st.ResumeTiming();
        benchmark::DoNotOptimize(computers::choose_shot(1));
    }
    ui::set_services(nullptr);
}
BENCHMARK(BM_ChooseShot)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

int option(int& argc, char** argv, const char* name, int fallback) {
    const std::string v = bench::take_option(argc, argv, name, "");
    return v.empty() ? fallback : std::atoi(v.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    const int cases = option(argc, argv, "--cases", 100);
    const int games = option(argc, argv, "--games", 200);
    const int rounds = option(argc, argv, "--rounds", 400);
    const int only = option(argc, argv, "--duel", -1);  // 0 to 3: only that duel; 4: none
    // Several processes can share a duel's games: each plays its own run of seeds.
    const int first_game = option(argc, argv, "--first-game", 0);
    if (!state::file_exists("felder.dat")) {
        std::fprintf(stderr, "felder.dat not found: run from the game folder\n");
        return 1;
    }
    {
        DuelServices platform;
        fresh_tables(platform, 1);
        shot_table(cases);
        ui::set_services(nullptr);
    }
    if ((only < 0 || only == 4) && games > 0) human_table(std::max(1, games / 4));
    duel_table(first_game, games, rounds, only);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
