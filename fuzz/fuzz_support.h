// fuzz_support.h: what every fuzz target of the game's file readers shares: a private working
// directory for the files, a fresh game on the headless platform, and the checks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/headless/headless_services.h"
#include "state/game.h"

namespace fuzz {

// Stops the run with a message when an invariant of a reader does not hold.
[[noreturn]] void fail(const char* what, const char* file, int line);
#define FUZZ_CHECK(cond)                                      \
    do {                                                      \
        if (!(cond)) ::fuzz::fail(#cond, __FILE__, __LINE__); \
    } while (0)

// One run of a target: moves into the process's private working directory (created on first
// use, removed at exit), empties it, and moves back to the starting directory at the end, so
// relative paths of libFuzzer's own files keep working.
class Run {
  public:
    Run();
    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;
    // The headless platform of this run: every message box takes its default button.
    headless::HeadlessServices& platform() { return platform_; }

  private:
    headless::HeadlessServices platform_;
};

void write_file(const std::string& name, const uint8_t* data, size_t size);
// The whole file, or "" when it does not exist.
std::string read_file(const std::string& name);

// A fresh game with the fixed positions and a repeatable random source.
void fresh_game();
// A running game of two players with a mine, a fog cloud, depots, impact marks and wind, so
// that a load that touches anything shows: sample_game() makes it the game in memory.
const state::Game& sample();
void sample_game();

// Whether the parts of the game that files hold (players, terrain, positions, depots, mines,
// fog, impact marks, wind, turn counters, settings) are the same in both.
bool same_files_state(const state::Game& a, const state::Game& b);
// Whether the player table is in range: count 0..17, current 1..count + 1 (when there are
// players; one above the count after the last row has left during its turn).
bool players_in_range(const state::Game& g);

}  // namespace fuzz
