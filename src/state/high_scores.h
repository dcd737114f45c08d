// high_scores.h: the list of the 50 best results.
#pragma once

#include <string>

namespace state {

void load_high_scores();

}  // namespace state
