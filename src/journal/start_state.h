// start_state.h: the whole game where a journal begins, taken from the game and put back.
#pragma once

#include <cstdint>
#include <string>

#include "journal/journal_file.h"

namespace journal {

// Everything a replay needs to go on from here: the saved game's tables and what they leave
// out (market, wind trend, computer targets, the turn's counters, settings, high scores).
StartState take_start_state();
// Checks the whole picture first; changes the game only when all of it holds. False, with a
// German reason, otherwise.
bool apply_start_state(const StartState& s, std::string& reason);

// A check value of the map's levels: a journal replays only on the map it was played on.
uint64_t terrain_check();

// Makes the battlefield a journal's head names the game's. "" when this computer generates it
// as the journal's did (the check value of its grid and pictures agrees), otherwise the German
// reason.
std::string take_battlefield(const Header& h);

}  // namespace journal
