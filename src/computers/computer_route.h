// computer_route.h: the cheapest way over the battlefield for a computer player's tank.
#pragma once

#include <functional>
#include <vector>

#include "state/game.h"

namespace computers {

// The cells to drive through, as tank positions (cell corners), from the first move to the
// goal, and the fuel the way costs. Empty when the goal cannot be reached.
struct Route {
    std::vector<state::Point> cells;
    double fuel = 0;
};

// The way for player p's tank to the cell whose corner is (goal_x, goal_y) that costs the least
// fuel (twice the level of every cell entered), around water, the other tanks, the other
// players' home bases, and through the player's own mines only where no other way leads.
Route cheapest_route(int p, double goal_x, double goal_y);
// The same to the cheapest cell whose corner lies between `near` and `far` from the map point
// (x, y) and, when `fits` is given, for which it says yes (it is asked of a few cells at most):
// where a tank can stand to fire at a summit another tank holds.
Route cheapest_route_near(int p, double x, double y, double near, double far,
                          const std::function<bool(double, double)>& fits = {});

}  // namespace computers
