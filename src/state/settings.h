// settings.h: the settings lines of the program-function dialog, kept in "panzer.log".
#pragma once

#include <string>

namespace state {

// The line of the settings that holds the game mode.
constexpr int kModeLine = 2;

// The game mode, as the program-function dialog writes it into the mode line.
enum class GameMode {
    None = 0,            // any other text: a mode no game is created by
    OnePlayer = 1,       // "1": one player against the computer
    SeveralPlayers = 2,  // "2": several players at one computer
    Mailbox = 3,         // "3": by mail, each player at their own computer
    Network = 4,         // "4": over the network
};

// The mode the mode line names, letter for letter ("1" to "4"); None for any other text.
GameMode game_mode();
// The text the mode line holds for a mode ("" for None).
std::string mode_text(GameMode mode);
// Puts a mode into the mode line.
void set_game_mode(GameMode mode);

// At start-up.
void read_settings_file();
// "Speichern" in the program-function dialog. False when the file could not be written.
bool write_settings_file();

}  // namespace state
