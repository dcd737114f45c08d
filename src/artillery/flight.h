// flight.h: the shell's flight from the gun to the ground.
#pragma once

namespace artillery {

// Called by "Feuer" once the shell and the charge are taken from the stocks.
void FireShell();

}  // namespace artillery
