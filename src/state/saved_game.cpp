#include "state/saved_game.h"

// Not built yet: each call keeps its place and does nothing.
namespace state {

bool save_game() {
    return false;
}
bool load_game() {
    return false;
}

}  // namespace state
