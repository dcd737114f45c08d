// saved_game.h: the one saved game, "sp_stand.dat".
#pragma once

namespace state {

// "Spiel speichern". False when the file could not be written; the old file then stays.
bool save_game();
// "Altes Spiel". True when the game was loaded; otherwise nothing in memory has changed.
bool load_game();

}  // namespace state
