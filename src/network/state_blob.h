// state_blob.h: the whole state of the game as it travels to a joining or a differing game:
// the journal's picture of the state (saved game and the rest) and the random source.
#pragma once

#include <string>

#include "journal/journal_file.h"
#include "state/random.h"

namespace network {

struct GameState {
    journal::StartState start;
    state::RandomState random{};
};

// The state of the game in memory now.
GameState current_state();
std::string state_bytes(const GameState& s);
// False for bytes that are not exactly a state.
bool read_state(const std::string& bytes, GameState& out);
// Puts a state into the game: all of it, or, with a German reason, nothing.
bool apply_state(const GameState& s, std::string& reason);

}  // namespace network
