// flight.h: the shell's flight from the gun to the ground.
#pragma once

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

// Ground height under a map point: 25 per terrain level, 350 on water.
double ground_height(double x, double y);

}  // namespace artillery
