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

// Once the action under way is over, the turn of a player who has left the game goes on: the
// player who moved into the row holds the rest of it (a computer player plays it at once), and
// after the last row the turn ends at once and player 1 begins a new round. Nothing happens
// while the current player is still in the game.
void carry_on_after_leaving();

// The round, turn and computer steps that the end of a turn hands over to; tests may replace
// them to watch the order. The computer players, which sit above the turns, install their
// turn at start-up; until then a computer's turn is left to nobody.
struct TurnHandOver {
    std::function<void()> start_of_round;
    std::function<void()> start_of_turn;
    std::function<void()> computer_turn;
};
TurnHandOver& hand_over();

}  // namespace turns
