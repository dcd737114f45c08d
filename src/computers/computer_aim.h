// computer_aim.h: how a computer player that fights lays its gun, by computing the flight.
#pragma once

#include "state/game.h"

namespace computers {

// Whole settings as the fire dialog's scroll bars hold them, and where their shell ends.
struct GunLaying {
    int elevation = 45, direction = 180, charge = 15;
    state::Point impact;
    double miss = 1e18;  // distance from the impact to the point aimed at
};

// The settings whose shell, fired from the tank at (tank_x, tank_y) in this wind over the real
// terrain, lands nearest to the map point (aim_x, aim_y), with a charge of at most max_charge
// kg. The search stops early once a shell lands within `close_enough`. Effort 0 tries the
// usual elevations, 1 every second degree of elevation, 2 also looks beside the bearing for a
// gap between hills.
GunLaying lay_gun(double tank_x, double tank_y, double aim_x, double aim_y, const state::Wind& wind,
                  int max_charge, double close_enough, int effort = 1);

// The compass bearing in degrees (0 north, clockwise, 0 to 360) from one map point to another.
double compass_bearing(double from_x, double from_y, double to_x, double to_y);

}  // namespace computers
