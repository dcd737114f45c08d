// impact.h: the explosion of a landed shell, its damage and its kills.
#pragma once

namespace artillery {

// Called by FireShell at the end of the flight.
void ResolveImpact();

}  // namespace artillery
