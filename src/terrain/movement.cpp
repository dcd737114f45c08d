#include "terrain/movement.h"

#include <algorithm>
#include <cmath>

#include "display/battle_display.h"
#include "display/view.h"
#include "state/game.h"
#include "state/map.h"
#include "state/player_table.h"
#include "terrain/mines.h"
#include "terrain/summits.h"
#include "ui/events.h"
#include "ui/services.h"

namespace terrain {

using state::game;

namespace {

// One field of the direction pad: x and y' ranges (both ends included), the step it makes and
// the direction code that turns the tank picture.
struct PadField {
    int x1, x2, y1, y2;
    int dx, dy;
    int direction;
};

// Tested in this order: up, down, right, left.
constexpr PadField kArrows[] = {
    {16, 28, 6, 15, 0, -20, 1},
    {16, 28, 31, 38, 0, 20, 3},
    {29, 38, 16, 29, 20, 0, 2},
    {6, 15, 16, 29, -20, 0, 4},
};

bool in_field(const PadField& f, int x, int y2) {
    return f.x1 <= x && x <= f.x2 && f.y1 <= y2 && y2 <= f.y2;
}

// The extra condition on the tank position keeps the target on the map.
bool target_on_map(const PadField& f, double tx, double ty) {
    switch (f.direction) {
        case 1:
            return ty > 19;
        case 3:
            return ty < 780;
        case 2:
            return tx < 1180;
        default:
            return tx > 19;
    }
}

// Water, tanks, foreign homes and the map edge block a move without a message.
bool may_enter(const std::string& point_class) {
    return point_class.empty() || point_class == "Heimat" ||
           point_class.compare(0, 5, "Depot") == 0;
}

// The refusals that apply to every click on the pad outside its centre; true when one applied.
bool move_refused() {
    using state::cur;
    if (cur(state::kDismantled) > 0) {
        if (ui::message_box(0, "Wir sind beim reparieren!|Sollen wir aufhören?", 1, " Ja |Nein",
                            ui::Question::StopRepairToAct) == 1)
            state::write_text(game.players.current, state::kDismantled, "0");
        return true;
    }
    if (cur(state::kFuel) <= 20) {
        ui::message_box(1, "Du hast keinen Sprit mehr!", 1, " Ok ");
        return true;
    }
    if (game.moves_this_turn >= 10) {
        ui::message_box(1, "Du bist schon weit genug gefahren!", 1, " Ok ");
        return true;
    }
    return false;
}

// The tank rolls to the next cell in ten steps of 2 pixels, each repainting the cell it left.
void drive(const PadField& f) {
    using state::cur;
    using state::set_cur;
    set_cur(state::kTankPicture, cur(state::kPictureBase) + f.direction);
    for (int step = 1; step <= 10; ++step) {
        const double tx = cur(state::kTankX), ty = cur(state::kTankY);
        const double cx = display::client_x(tx), cy = display::client_y(ty);
        set_cur(state::kTankX, tx + f.dx / 10);
        set_cur(state::kTankY, ty + f.dy / 10);
        display::RedrawRegion(cx, cy, 20, 20);
    }
    step_effects();
}

}  // namespace

// Called by the main loop for an arrow key.
PadPoint arrow_middle(int direction) {
    for (const PadField& f : kArrows)
        if (f.direction == direction) return {(f.x1 + f.x2) / 2, (f.y1 + f.y2) / 2};
    return {};
}

// Called by the command bar (button 2) and by the computer player.
void direction_pad_click(int x, int y2) {
    using state::cur;
    if (16 <= x && x <= 28 && 16 <= y2 && y2 <= 28) {
        display::keep_in_view(cur(state::kTankX), cur(state::kTankY));
        return;
    }
    const state::PlayerRow mover(game.players.current);
    if (!move_refused()) {
        display::repaint_status_strip();
        const double tx = cur(state::kTankX), ty = cur(state::kTankY);
        for (const PadField& f : kArrows) {
            if (!in_field(f, x, y2) || !target_on_map(f, tx, ty)) continue;
            if (may_enter(state::classify_point(tx + f.dx, ty + f.dy))) drive(f);
            break;
        }
    }
    // A mover who left the game on a mine has no tank to show; the window was repainted as
    // the player left.
    if (mover.row() != game.players.current) return;
    display::repaint_status_strip();
    display::keep_in_view(cur(state::kTankX), cur(state::kTankY));
}

// Called after each completed move, for the current player.
void step_effects() {
    using state::cur;
    const state::PlayerRow mover(game.players.current);
    game.moves_this_turn += 1;
    const std::string point_class = state::classify_point(cur(state::kTankX), cur(state::kTankY));
    const double height = game.height;
    state::set_cur(state::kFuel, cur(state::kFuel) - 2 * std::trunc(height / 25));
    mine_check();
    // The rest of the move belongs to the mover: after leaving the game on a mine, none of it
    // acts on the player who holds the row now.
    if (mover.row() != game.players.current) return;
    summit_arrival();
    if (point_class == "Heimat") home_arrival();
    if (point_class.compare(0, 5, "Depot") == 0) depot_arrival(point_class);
}

}  // namespace terrain
