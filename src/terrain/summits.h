// summits.h: summits, home base and depots.
#pragma once

#include <string>

namespace terrain {

// Step effects after a move.
void summit_arrival();
void home_arrival();
void depot_arrival(const std::string& point_class);

// Start of the player's turn with five summit rounds.
void summit_conquest();

}  // namespace terrain
