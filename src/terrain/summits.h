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

// What the home base asks for mending a tank of the given condition (below 90 when offered).
double home_repair_price(double condition);

}  // namespace terrain
