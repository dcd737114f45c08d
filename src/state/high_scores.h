// high_scores.h: the list of the 50 best results, kept in "high.dat".
#pragma once

#include <string>

namespace state {

// At start-up.
void load_high_scores();
// A result of a kill or a win; enters the list if it ranks, and writes the file.
void offer_result(const std::string& name, double points);

}  // namespace state
