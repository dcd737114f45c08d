/*
 * Passes game start and turn ends to the one installed keeper; without one, nothing happens.
 */
#include "journal/keeper.h"

namespace journal {

namespace {
Keeper* current = nullptr;
}

void install_keeper(Keeper* k) {
    current = k;
}

Keeper* keeper() {
    return current;
}

void game_begins() {
    if (current) current->game_begins();
}

void turn_ends() {
    if (current) current->turn_ends();
}

}  // namespace journal
