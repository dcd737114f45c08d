// turn_driver.h: the command bar and the flow of turns.
#pragma once

#include <functional>
#include <string>

namespace turns {

// A left click at client point (x, y) inside the command bar.
void command_bar_click(int x, int y);

// The button of the command bar at client height y: 1 to 9 inside the bar.
int command_bar_button(int y);

// Button 8: the current player's turn ends and the next player's begins. When computer players
// follow, their turns run one after the other before this returns.
void end_of_turn();

// The round, turn and computer steps that the end of a turn hands over to; tests may replace
// them to watch the order.
struct TurnHandOver {
    std::function<void()> start_of_round;
    std::function<void()> start_of_turn;
    std::function<void()> computer_turn;
};
TurnHandOver& hand_over();

}  // namespace turns
