// turn_driver.h: the command bar and the flow of turns.
#pragma once

#include <string>

namespace turns {

// A left click at client point (x, y) inside the command bar.
void command_bar_click(int x, int y);

// Button 8: the current player's turn ends and the next player's begins.
void end_of_turn();

}  // namespace turns
