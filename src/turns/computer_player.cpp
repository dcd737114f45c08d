#include "turns/computer_player.h"

// Not built yet: each call keeps its place and does nothing.
namespace turns {

void create_computer_targets() {}
void computer_turn() {}

}  // namespace turns
