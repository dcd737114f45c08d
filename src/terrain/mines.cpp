#include "terrain/mines.h"

// Not built yet: each call keeps its place and does nothing.
namespace terrain {

void lay_mine_command() {}
void mine_step() {}

}  // namespace terrain
