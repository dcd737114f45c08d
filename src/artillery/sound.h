// sound.h: the two sound effects.
#pragma once

#include <string>

namespace artillery {

void PlaySound(const std::string& file);

// At the program end.
void close_sound();

}  // namespace artillery
