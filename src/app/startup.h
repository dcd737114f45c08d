// startup.h: the program's spine: start-up and the main loop.
#pragma once

#include <cstdint>
#include <string>

namespace app {

// The whole start-up sequence followed by the main loop; leaves only by end_program.
void run_program();

// brontal-host: the tables, then a network game hosted on `port` for `players` players who all
// join from their own computers, on `battlefield` (state::kBrontal or a new one's number);
// leaves only by end_program. False when the port is taken.
bool serve_network_game(int port, int players, int64_t battlefield = -1);

// Where a mouse state sends the main loop.
enum class MouseRoute { None, CommandBar, MapHeight, LayMine };
MouseRoute route_mouse(int x, int y, int buttons, int client_w, int client_h, bool dialog_open);

// One pass of the main loop: one pending event, then the mouse. False when no event was
// pending, so the loop may idle.
bool main_loop_pass();

// The start before the title screen: checks, tables, files.
void start_game_tables();
// The game itself, once the players are there: the journal begins, the title goes, the
// battlefield opens and the main loop runs. A replay of a journal starts here too.
void play_game();
// The main window with the battlefield.
void open_main_window();

}  // namespace app
