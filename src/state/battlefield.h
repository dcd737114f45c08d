// battlefield.h: which battlefield a game is played on, its terrain grid and pictures, and the
// note beside the saved game that keeps it.
#pragma once

#include <cstdint>
#include <string>

namespace state {

// The shipped battlefield "Brontal"; every other one is generated from its number.
inline constexpr int64_t kBrontal = -1;
inline constexpr int64_t kLargestBattlefield = 4294967295;

// "Brontal", or the number in decimal.
std::string battlefield_text(int64_t battlefield);
// The battlefield a text names: "Brontal" or a number 0 to kLargestBattlefield in decimal
// digits; false (and `battlefield` unchanged) for anything else.
bool battlefield_from_text(const std::string& text, int64_t& battlefield);

// Makes `battlefield` the game's: its terrain grid into the game (Brontal's from its terrain
// file, as start-up reads it), game.battlefield := battlefield.
void use_battlefield(int64_t battlefield);
// A picture of the game's battlefield as the bytes of a bitmap file: map tile n (1 to 16) or
// the overview (17). Empty for Brontal, whose pictures are the game's files.
const std::string& battlefield_picture(int n);
// The overview picture (the whole map at one fifth) of a battlefield, as bitmap bytes; empty
// for Brontal (its file is "karte17.bmp").
std::string battlefield_overview(int64_t battlefield);
// The pictures are with the platform: their bytes are let go.
void forget_battlefield_pictures();
// The check value of a battlefield's terrain grid and all its pictures: two computers of one
// game compare it. Brontal's is taken from its files here.
uint64_t battlefield_check(int64_t battlefield);

// The note beside the saved game whose text is `saved_text`: the game's battlefield.
std::string battlefield_note(const std::string& saved_text);
// The battlefield a note names for the saved game `saved_text`: Brontal when the note is
// missing, damaged or belongs to another saved game.
int64_t battlefield_of_note(const std::string& note, const std::string& saved_text);

}  // namespace state
