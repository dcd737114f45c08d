// battlefield.h: which battlefield a game is played on, as the game names it, and the note
// beside the saved game that keeps it. src/landscape generates a new one.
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

// The note beside the saved game whose text is `saved_text`: the game's battlefield.
std::string battlefield_note(const std::string& saved_text);
// The battlefield a note names for the saved game `saved_text`: Brontal when the note is
// missing, damaged or belongs to another saved game.
int64_t battlefield_of_note(const std::string& note, const std::string& saved_text);

}  // namespace state
