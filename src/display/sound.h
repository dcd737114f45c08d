// sound.h: the two sound effects.
#pragma once

#include <string>

namespace artillery {

void PlaySound(const std::string& file);

}  // namespace artillery
