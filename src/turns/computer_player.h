// computer_player.h: players whose name begins with "Computer".
#pragma once

#include <string>

namespace turns {

// Creates the table the computer players keep their targets in.
void create_computer_targets();

// Plays the current player's whole turn.
void computer_turn();

// The player whose turn it is has gone from a game over the network: a Kanonier plays the rest
// of the turn for him. Nothing happens in any other game, in a computer player's turn, or while
// a dialog is open.
void stand_in_turn();

// The distance, whole metres rounded down, from a reference point to summit j (1..5).
int summit_distance(double x, double y, int j);

}  // namespace turns
