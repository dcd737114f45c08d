// title_screen.h: the title window and game setup.
#pragma once

#include <string>

namespace app {

// Ends with a loaded saved game or with the program-function dialog open.
void title_screen();

// What a press at a point of the title window's client area asks for.
enum class TitleClick { None, OldGame, NewStart, TurnFile };
TitleClick title_click(int x, int y);

// After the program-function dialog has closed: the players from the settings lines, each
// human player named in the player-names dialog.
void create_players();

}  // namespace app
