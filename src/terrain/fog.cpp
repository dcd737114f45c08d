#include "terrain/fog.h"

// Not built yet: each call keeps its place and does nothing.
namespace terrain {

void throw_fog_bomb() {}
void age_fog() {}

}  // namespace terrain
