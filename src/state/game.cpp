#include "state/game.h"

namespace state {

Game game;

}  // namespace state
