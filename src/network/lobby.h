// lobby.h: "Netzwerk - Modus": before the battle, one game opens the network game and the
// others join it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace network {

// The game is played over the network (settings line 2 is "4").
bool network_mode();

// Called by start-up instead of the names dialogs: asks whether this computer opens the game
// or joins one, runs the dialog of either, and returns once the game is set up here with the
// players of every computer (the host's state at a joined game). "Abbruch" ends the program.
void set_up_game();

// brontal-host: the game without a window opens a network game on `port` with no players of
// its own, prints the join code, and returns once `players` players have joined (the game then
// begins). False when the port is taken.
bool serve_game(int port, int players);

// Called by start-up once the battlefield is open: a game that joined again goes on with the
// answers of the turn so far.
void battlefield_open();

// The join code a host shows: six digits from the platform's random source.
uint32_t new_join_code();

// The names typed into one field, separated by commas: each trimmed, empty ones left out.
// False when there are none, more than 16 or one that cannot travel.
bool read_names(const std::string& field, std::vector<std::string>& names);

// The German text of a refusal, for the joining player; `wait_s`: the seconds a refusal after
// wrong join codes asks to wait.
std::string refusal_text(int refusal, int wait_s = 0);

// Fills the player table from the seats (seat k in row k) in a game the host sets up.
void fill_player_table(const std::vector<std::string>& names, const std::vector<int>& owners);

}  // namespace network
