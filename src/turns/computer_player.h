// computer_player.h: the table the computer players keep their targets in, which start-up and
// a fresh game create. The players themselves are in src/computers, above the turns.
#pragma once

namespace turns {

// Creates the table the computer players keep their targets in.
void create_computer_targets();

}  // namespace turns
