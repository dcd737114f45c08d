// computer_player.h: players whose name begins with "Computer". They sit above the turns: they
// play with the commands a person has, through the command bar, and the turn driver reaches
// them through what install_computer_players hands it.
#pragma once

namespace computers {

// Creates the table the computer players keep their targets in. Called by start-up and by
// every new game.
void create_computer_targets();

// Hands the turn driver the computer players' turns and the turn start their answers. Called
// by start-up, before the first turn.
void install_computer_players();

// Plays the current player's whole turn.
void computer_turn();

// The player whose turn it is has gone from a game over the network: a Kanonier plays the rest
// of the turn for him. Nothing happens in any other game, in a computer player's turn, or while
// a dialog is open.
void stand_in_turn();

// The distance, whole metres rounded down, from a reference point to summit j (1..5).
int summit_distance(double x, double y, int j);

}  // namespace computers
