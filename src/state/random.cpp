/*
 * Supplies random numbers from one shared xoshiro256** engine, its four state words expanded from
 * a single seed by splitmix64. Random uses up queued script values first and turns to the engine
 * only when none are left, so scripted draws do not advance it. Restoring a saved engine state
 * repeats the draws that followed it, but the script queue is not part of that state.
 */
#include "state/random.h"

#include <deque>

namespace state {

namespace {

uint64_t splitmix64(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint64_t rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

RandomState seeded(uint64_t seed) {
    RandomState s;
    for (uint64_t& w : s) w = splitmix64(seed);
    return s;
}

// Seed 0 until start-up seeds it: nothing of the game reads the clock for its draws.
RandomState engine = seeded(0);
std::deque<int> script;
bool keeping_draws = false;
std::vector<int> draws;

}  // namespace

uint64_t next_random_word(RandomState& s) {
    const uint64_t result = rotl(s[1] * 5, 7) * 9;
    const uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 45);
    return result;
}

int Random(int n) {
    // Records the requested range, not the result, and does so even for n <= 0, which uses up
    // neither script nor engine.
    if (keeping_draws && draws.size() < kMaxDrawRecord) draws.push_back(n);
    if (n <= 0) return 0;
    if (!script.empty()) {
        int v = script.front();
        script.pop_front();
        // Negative script values wrap into range too: -1 with n = 6 gives 5.
        return ((v % n) + n) % n;
    }
    // The top 53 bits make a fraction in [0, 1) that a double holds exactly.
    const double fraction = static_cast<double>(next_random_word(engine) >> 11) * 0x1.0p-53;
    const int v = static_cast<int>(fraction * n);
    return v < n ? v : n - 1;
}

void seed_random(uint64_t seed) {
    engine = seeded(seed);
}

void script_random(const std::vector<int>& values) {
    script.insert(script.end(), values.begin(), values.end());
}

void clear_random_script() {
    script.clear();
}

const std::vector<int>& random_draws() {
    return draws;
}

void clear_random_draws() {
    draws.clear();
}

void keep_random_draws(bool on) {
    keeping_draws = on;
    // Off, the record gives its room back.
    std::vector<int>().swap(draws);
}

RandomState random_state() {
    return engine;
}

bool set_random_state(const RandomState& s) {
    // From all zeros the engine would yield 0 for ever, so that state is refused and the current
    // one kept.
    if (s[0] == 0 && s[1] == 0 && s[2] == 0 && s[3] == 0) return false;
    engine = s;
    return true;
}

}  // namespace state
