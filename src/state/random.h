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

// Each draw's n, in the order the draws were served (scripted or not), so a test can state the
// ranges a rule draws from. The record keeps the first million draws after a clearing.
const std::vector<int>& random_draws();
void clear_random_draws();

}  // namespace state
