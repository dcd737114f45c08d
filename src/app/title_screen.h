// title_screen.h: the title window and game setup.
#pragma once

#include <string>

namespace shell {

// Ends with a loaded saved game or with the program-function dialog open.
void title_screen();

// The title picture with its two panels; also when the title window must be repainted.
void draw_title_screen();

// What a press at a point of the title window's client area asks for.
enum class TitleClick { None, OldGame, NewStart };
TitleClick title_click(int x, int y);

// After the program-function dialog has closed: the players from the settings lines, each
// human player named in the player-names dialog.
void create_players();

}  // namespace shell
