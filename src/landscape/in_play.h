// in_play.h: the battlefield of the game in play: its terrain grid in the game, its pictures
// for the main window and the set-up's preview, and the check value computers compare.
#pragma once

#include <cstdint>
#include <string>

#include "state/saved_game.h"

namespace landscape {

// Makes `battlefield` (state::kBrontal or a number) the game's: its terrain grid into the game
// (Brontal's from its terrain file, as start-up reads it), game.battlefield := battlefield.
void use_battlefield(int64_t battlefield);
// "Altes Spiel": the saved game, on the battlefield its note names.
state::LoadResult resume_saved_game();
// A picture of the game's battlefield as the bytes of a bitmap file: map tile n (1 to 16) or
// the overview (17). Empty for Brontal, whose pictures are the game's files.
const std::string& battlefield_picture(int n);
// The overview picture (the whole map at one fifth) of a battlefield, as bitmap bytes; empty
// for Brontal (its file is "karte17.bmp").
std::string battlefield_overview(int64_t battlefield);
// The pictures are with the platform: their bytes are let go.
void forget_battlefield_pictures();
// The check value of a battlefield's terrain grid and all its pictures, which two computers of
// one game compare. Brontal's is taken from its files.
uint64_t battlefield_check_of(int64_t battlefield);

}  // namespace landscape
