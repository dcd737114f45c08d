// wind.h: the wind that drives the shells.
#pragma once

#include <string>

namespace artillery {

void initialise_wind();

}  // namespace artillery
