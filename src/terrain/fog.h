// fog.h: fog bombs and the clouds they leave.
#pragma once

namespace terrain {

// "Nebel" in the fire dialog.
void throw_fog_bomb();
// At the start of every round.
void age_fog();

}  // namespace terrain
