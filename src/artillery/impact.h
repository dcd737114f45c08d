// impact.h: the explosion of a landed shell, its damage and its kills.
#pragma once

namespace artillery {

// Called by FireShell at the end of the flight with the point where the shell came down (map
// units, possibly off the map) and its type: 1 normal, 2 scatter. Returns once every notice
// and question is answered, unless a destroyed player ends the program.
void ResolveImpact(double x, double y, int shell_type);

// The damage a shell does at distance d (whole map units) from a tank's firing point, before
// the random replacement of a damage of 1.
double shell_damage(int shell_type, int d);

}  // namespace artillery
