// computer_player.h: players whose name begins with "Computer".
#pragma once

#include <string>

namespace turns {

// Creates the table the computer players keep their targets in.
void create_computer_targets();

// Plays the current player's whole turn.
void computer_turn();

}  // namespace turns
