// saved_game.h: the one saved game, "sp_stand.dat".
#pragma once

#include <cstdint>
#include <string>

namespace state {

// "Spiel speichern". False when the file could not be written; the old file then stays.
bool save_game();

enum class LoadResult { Loaded, Missing, Damaged };
// "Altes Spiel": reads and checks the whole file before anything in memory changes. Shows no
// message; the title screen tells the player why a file was not loaded. Unless the result is
// Loaded, nothing in memory has changed. The battlefield is the one the note beside the file
// names (its terrain is the caller's: landscape::resume_saved_game).
LoadResult load_saved_game();

// The file's text as "Spiel speichern" writes it, for the journal's picture of a game.
std::string saved_game_text();
// The same checks and the same changes as load_saved_game, from a text in memory.
LoadResult load_saved_game_text(std::string text);

// A check value over everything the saved game holds (its twelve blocks, in file order) and the
// random source's state: two computers that play the same game agree on it at every turn end.
uint64_t game_check_value();

}  // namespace state
