// title_screen.h: the title window and game setup.
#pragma once

#include <string>

namespace shell {

// Ends with a loaded saved game or with the program-function dialog open.
void title_screen();

// The title picture with its two panels; also when the title window must be repainted.
void draw_title_screen();

// After the program-function dialog has closed.
void create_players();

}  // namespace shell
