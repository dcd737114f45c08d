// game_end.h: winning, and the fate of a destroyed tank.
#pragma once

namespace outcome {

// Called by the summit conquest when the current player holds all five summits.
void win();
// Called once player p's tank has dropped below condition 1, after the caller's own messages
// and high-score entry: play on with a fresh tank, leave the game, start anew or end.
void fate_of_destroyed_tank(int p);

}  // namespace outcome
