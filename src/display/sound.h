// sound.h: the two sound effects.
#pragma once

#include <string>

namespace display {

void PlaySound(const std::string& file);

}  // namespace display
