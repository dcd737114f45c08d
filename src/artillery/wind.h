// wind.h: the wind that drives the shells.
#pragma once

#include <string>

namespace artillery {

// At start-up: the first wind.
void InitialiseWind();
// At the start of every round: the strength drifts with the trend, the direction veers
// clockwise.
void ChangeWind();

// The compass name of a wind direction in whole degrees 0..359: "N", "NO", "O", ... "NW".
std::string wind_label(double direction);

}  // namespace artillery
