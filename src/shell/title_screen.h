// title_screen.h: the title window and game setup.
#pragma once

#include <string>

namespace shell {

// Ends with a loaded saved game or with the program-function dialog open.
void title_screen();

// After the program-function dialog has closed.
void create_players();

}  // namespace shell
