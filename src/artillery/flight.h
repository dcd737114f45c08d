// flight.h: the shell's flight from the gun to the ground, as the players see it.
#pragma once

#include "artillery/ballistics.h"
#include "state/game.h"

namespace artillery {

// Called by "Feuer" once the shell and the charge are taken from the stocks and the fire
// dialog has closed: counts the shot, flies the shell and resolves its impact. Returns when
// the whole shot is over.
void FireShell();

// The shell at the current player's firing point with the gun's settings and the wind of this
// moment (game.shot). Called by FireShell before the first step.
void launch_shell();
// One step of the flight: gravity, the move, the drawing, the view, the wind. True while the
// shell is still at least one unit above the ground and on the map.
bool flight_step();

}  // namespace artillery
