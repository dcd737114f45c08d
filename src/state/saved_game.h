// saved_game.h: the one saved game, "sp_stand.dat".
#pragma once

namespace state {

// "Spiel speichern". False when the file could not be written; the old file then stays.
bool save_game();

enum class LoadResult { Loaded, Missing, Damaged };
// "Altes Spiel": reads and checks the whole file before anything in memory changes. Shows no
// message; the title screen tells the player why a file was not loaded. Unless the result is
// Loaded, nothing in memory has changed.
LoadResult load_saved_game();

}  // namespace state
