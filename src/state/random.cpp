#include "state/random.h"

#include <chrono>
#include <deque>
#include <random>

namespace state {

namespace {
std::mt19937_64& engine() {
    static std::mt19937_64 e(
        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return e;
}
std::deque<int>& script() {
    static std::deque<int> s;
    return s;
}
std::vector<int>& draws() {
    static std::vector<int> d;
    return d;
}
constexpr size_t kDrawsKept = 1'000'000;
}  // namespace

int Random(int n) {
    if (draws().size() < kDrawsKept) draws().push_back(n);
    if (n <= 0) return 0;
    if (!script().empty()) {
        int v = script().front();
        script().pop_front();
        return ((v % n) + n) % n;
    }
    std::uniform_real_distribution<double> fraction(0.0, 1.0);
    int v = static_cast<int>(fraction(engine()) * n);
    return v < n ? v : n - 1;
}

void seed_random(uint64_t seed) {
    engine().seed(seed);
}

void script_random(const std::vector<int>& values) {
    script().insert(script().end(), values.begin(), values.end());
}

void clear_random_script() {
    script().clear();
}

const std::vector<int>& random_draws() {
    return draws();
}

void clear_random_draws() {
    draws().clear();
}

}  // namespace state
