#include "turns/turn_driver.h"

// Not built yet: each call keeps its place and does nothing.
namespace turns {

void command_bar_click(int, int) {}
void end_of_turn() {}

}  // namespace turns
