// random.h: the one source of the game rules' random draws.
#pragma once

#include <cstdint>
#include <vector>

namespace state {

// A whole number from 0 to n - 1, drawn uniformly. Scripted values come first.
int Random(int n);

void seed_random(uint64_t seed);
// The next draws return these values (each reduced into its range), then the engine resumes.
void script_random(const std::vector<int>& values);
void clear_random_script();

}  // namespace state
