// settings.h: the settings lines of the program-function dialog.
#pragma once

#include <string>

namespace state {

void read_settings_file();

}  // namespace state
