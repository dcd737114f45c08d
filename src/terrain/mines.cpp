#include "terrain/mines.h"

// Not built yet: each call keeps its place and does nothing.
namespace terrain {

void lay_mine() {}
void mine_check() {}

}  // namespace terrain
