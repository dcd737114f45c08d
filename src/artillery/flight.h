// flight.h: the shell's flight from the gun to the ground.
#pragma once

#include "state/game.h"

namespace artillery {

// Called by "Feuer" once the shell and the charge are taken from the stocks: counts the shot,
// closes the fire dialog, flies the shell and resolves its impact. Returns when the whole shot
// is over.
void FireShell();

// The shell at the current player's firing point with the gun's settings and the wind of this
// moment (game.shot). Called by FireShell before the first step.
void launch_shell();
// One step of the flight: gravity, the move, the drawing, the view, the wind. True while the
// shell is still at least one unit above the ground and on the map.
bool flight_step();

// The parts of a flight that FireShell and simulate_flight share, so a shell computed in
// advance lands where the real one does. launch: the shell at the firing point of a tank at
// (tank_x, tank_y) with the gun's settings (degrees, degrees, kg) and the wind's direction.
void launch(state::Shot& s, double tank_x, double tank_y, double elevation, double direction,
            double charge, double wind_direction);
// One step's gravity and move over the ground, with the ground distance after it.
void fall_and_move(state::Shot& s);
// The wind's push at the end of a step.
void blow(state::Shot& s, double wind_strength);
// Where a shell fired with these settings ends, over the real terrain, without drawing
// anything. Called by the computer players to aim.
state::Point simulate_flight(double tank_x, double tank_y, double elevation, double direction,
                             double charge, const state::Wind& wind);

// Ground height under a map point: 25 per terrain level, 350 on water.
double ground_height(double x, double y);

}  // namespace artillery
