#include "artillery/wind.h"

// Not built yet: each call keeps its place and does nothing.
namespace artillery {

void InitialiseWind() {}
void ChangeWind() {}

}  // namespace artillery
