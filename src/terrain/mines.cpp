#include "terrain/mines.h"

#include <algorithm>

#include "display/picture_message.h"
#include "display/sound.h"
#include "outcome/game_end.h"
#include "outcome/result_offer.h"
#include "state/game.h"
#include "state/high_scores.h"
#include "state/map.h"
#include "state/numbers.h"
#include "state/player_table.h"
#include "state/random.h"
#include "ui/events.h"

namespace terrain {

using state::game;

namespace {

constexpr int kSlots = 1000;

bool mine_at(double x, double y) {
    for (int k = 1; k <= kSlots; ++k)
        if (game.mines[k].x == x && game.mines[k].y == y && mine_in_slot(k)) return true;
    return false;
}

// The mine in slot k goes off under the current player's tank.
void explode(int k) {
    using state::cur;
    const int p = game.players.current;
    state::Mine& mine = game.mines[k];
    // The slot is empty again; its texts stay, as the saved game keeps them.
    mine.x = 0;
    mine.y = 0;
    const int damage = 2 + state::Random(30);
    state::set_cur(state::kCondition, cur(state::kCondition) - damage);
    // Heavy damage may also lower how far the tank can be repaired in the field.
    if (damage > 10)
        state::set_cur(state::kRepairLimit,
                       std::max(20.0, cur(state::kRepairLimit) - state::Random(damage)));
    display::PlaySound("treffer.wav");
    display::picture_message(" Du bist auf eine Mine gefahren.      " +
                                 state::number_to_text(damage) + "% Schaden - Zustand " +
                                 state::read_text(p, state::kCondition) + "%",
                             "alert2.bmp");
    if (cur(state::kCondition) < 1) {
        ui::message_box(1, "Dich hat es endgültig erwischt", 1, "Mist");
        outcome::offer_result(state::read_text(p, state::kName),
                              state::read_number(p, state::kPoints));
        outcome::fate_of_destroyed_tank(p);
    }
}

}  // namespace

// A slot whose x is 0 or less is empty, whatever its texts say.
bool mine_in_slot(int k) {
    if (k < 1 || k > kSlots) return false;
    return game.mines[k].x > 0;
}

// Called by the main loop for the right button and by "Mine" in the fire dialog.
void lay_mine() {
    using state::cur;
    if (cur(state::kMines) <= 0) {
        ui::message_box(0, "Du hast keine Minen mehr!", 1, " Ok ");
        return;
    }
    const double x = cur(state::kTankX), y = cur(state::kTankY);
    if (state::summit_at(x, y) != 0) {
        ui::message_box(0, "Auf einem Gipfel kann keine Mine gelegt werden!", 1, " Ok ");
        return;
    }
    // One mine per cell; a held right button asks again on every pass and finds it taken. A
    // mine in the leftmost column could never hold (its slot would count as empty), so none
    // is laid there and none is used, as on a cell that holds one.
    if (x <= 0 || mine_at(x, y)) return;
    state::set_cur(state::kMines, cur(state::kMines) - 1);
    // Slot 1000 is never used: on a full table the new mine replaces the one in slot 1.
    int k = 1;
    while (mine_in_slot(k) && k < kSlots) ++k;
    if (k == kSlots) k = 1;
    state::Mine& mine = game.mines[k];
    mine.x = x;
    mine.y = y;
    mine.greeting = "Ein Gruß von " + state::read_text(game.players.current, state::kName);
}

// Called by the step effects after every move. A tank destroyed here and started afresh on
// its home cell is tested against the remaining slots at its new position.
void mine_check() {
    const state::PlayerRow mover(game.players.current);
    double x = state::cur(state::kTankX), y = state::cur(state::kTankY);
    for (int k = 1; k <= kSlots; ++k) {
        // A mover who has left the game sets off nothing more, and the mines do not wait for
        // whoever holds the row now.
        if (mover.row() != game.players.current) return;
        if (game.mines[k].x != x || game.mines[k].y != y || !mine_in_slot(k)) continue;
        explode(k);
        x = state::cur(state::kTankX);
        y = state::cur(state::kTankY);
    }
}

}  // namespace terrain
