// high_scores.h: the list of the 50 best results, kept in "high.dat".
#pragma once

#include <string>

#include "state/game.h"

namespace state {

// At start-up.
void load_high_scores();
// The rank a result takes in the list (an equal result ranks above the older one), or 0 when
// it does not qualify; the list is changed only when it qualifies.
int enter_high_score(const std::string& name, double points);
// Replaces "high.dat" with the list and its check value; false when it could not be written.
bool write_high_scores();
// The 16-bit check value the file keeps for its last entry.
int high_score_check_value(const Game::HighScore& entry);

}  // namespace state
