// ballistics.h: the physics of a shell's flight, apart from anything a player sees. The shell
// fired from the fire dialog and the one a computer player computes in advance to aim both fly
// by these rules, so the computed one lands where the real one does.
#pragma once

#include "state/game.h"

namespace artillery {

// The shell at the firing point of a tank at (tank_x, tank_y) with the gun's settings
// (degrees, degrees, kg) and the wind's direction.
void launch(state::Shot& s, double tank_x, double tank_y, double elevation, double direction,
            double charge, double wind_direction);
// One step's gravity and move over the ground, with the ground distance after it.
void fall_and_move(state::Shot& s);
// The wind's push at the end of a step; called after fall_and_move, whose bearing it reuses.
void blow(state::Shot& s, double wind_strength);
// Where a shell fired with these settings ends, over the real terrain, without drawing
// anything. Called by the computer players to aim.
state::Point simulate_flight(double tank_x, double tank_y, double elevation, double direction,
                             double charge, const state::Wind& wind);

// Ground height under a map point: 25 per terrain level, 350 on water.
double ground_height(double x, double y);

}  // namespace artillery
