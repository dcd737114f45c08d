#include "artillery/wind.h"

// Not built yet: each call keeps its place and does nothing.
namespace artillery {

void initialise_wind() {}

}  // namespace artillery
