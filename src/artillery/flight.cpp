#include "artillery/flight.h"

// Not built yet: each call keeps its place and does nothing.
namespace artillery {

void FireShell() {}

}  // namespace artillery
