#include "turns/game_end.h"

// Not built yet: each call keeps its place and does nothing.
namespace turns {

void win() {}
void fate_of_destroyed_tank(int) {}

}  // namespace turns
