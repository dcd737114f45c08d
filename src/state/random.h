// random.h: the one source of the game rules' random draws.
//
// The generator is xoshiro256** seeded through splitmix64, and a draw's fraction comes from the
// top 53 bits of one output: every number it gives is fixed by this code alone, so a replay of a
// journal and another computer draw exactly the same.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace state {

// A whole number from 0 to n - 1, drawn uniformly. Scripted values come first.
int Random(int n);

void seed_random(uint64_t seed);
// The next draws return these values (each reduced into its range), then the engine resumes.
void script_random(const std::vector<int>& values);
void clear_random_script();

// The n of every draw served since the last clear, in order (scripted ones too), for the tests:
// the record is kept only once a test turns it on (the game and the benchmarks keep none).
// It stops growing at kMaxDrawRecord entries until it is cleared.
constexpr size_t kMaxDrawRecord = size_t(1) << 20;
// Turns the record on or off; either way it starts empty.
void keep_random_draws(bool on);
const std::vector<int>& random_draws();
void clear_random_draws();

// The generator's whole state: what a journal stores and a replay puts back. A scripted value
// still waiting is not part of it.
using RandomState = std::array<uint64_t, 4>;
RandomState random_state();
// An all-zero state would give only zeros; it is refused (false) and the state stays.
bool set_random_state(const RandomState& s);

// The raw generator step on a given state, for tests of the algorithm itself.
uint64_t next_random_word(RandomState& s);

}  // namespace state
