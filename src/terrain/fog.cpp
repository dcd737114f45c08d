#include "terrain/fog.h"

#include "state/game.h"
#include "state/player_table.h"
#include "ui/events.h"

namespace terrain {

using state::game;

// Called by "Nebel" in the fire dialog, which repaints the window afterwards.
void throw_fog_bomb() {
    using state::cur;
    if (cur(state::kFogBombs) <= 0) {
        ui::message_box(0, "Du hast keine Nebelbomben mehr!", 1, " Ok ");
        return;
    }
    state::set_cur(state::kFogBombs, cur(state::kFogBombs) - 1);
    // Slot 100 is never used: with 99 clouds the new one replaces the cloud in slot 1.
    int k = 1;
    while (game.fog[k].rounds > 0 && k < 100) ++k;
    if (k == 100) k = 1;
    // The centre of the tank's cell, for five rounds.
    game.fog[k] = {cur(state::kTankX) + 9, cur(state::kTankY) + 9, 5};
}

// Called by the start-of-round processing.
void age_fog() {
    for (int k = 1; k <= 100; ++k)
        if (game.fog[k].rounds > 0) game.fog[k].rounds -= 1;
}

}  // namespace terrain
