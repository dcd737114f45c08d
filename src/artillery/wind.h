// wind.h: the wind that drives the shells.
#pragma once

namespace artillery {

// At start-up: the first wind.
void InitialiseWind();
// At the start of every round.
void ChangeWind();

}  // namespace artillery
