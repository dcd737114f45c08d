#include "artillery/impact.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "display/battle_display.h"
#include "display/picture_message.h"
#include "outcome/game_end.h"
#include "outcome/result_offer.h"
#include "state/game.h"
#include "state/high_scores.h"
#include "state/map.h"
#include "state/numbers.h"
#include "state/player_table.h"
#include "state/random.h"
#include "ui/events.h"

namespace artillery {

using state::game;

namespace {

// A distance in whole map units, never beyond what an int holds.
int whole_distance(double dx, double dy) {
    const double d = state::floor_distance(dx, dy);
    return d < 1e9 ? static_cast<int>(d) : 1000000000;
}

// The impact's client position, for the regions of the explosion and the crater.
struct Region {
    double sx, sy;
    void redraw(double l, double t, double w, double h) const {
        display::RedrawRegion(std::max(45.0, sx + l), std::max(21.0, sy + t), w, h);
    }
};

void explode(const Region& at, int shell_type) {
    state::Shot& s = game.shot;
    s.exploding = true;
    const bool scatter = shell_type == 2;
    const int frames = scatter ? 24 : 12;  // radius 0, 0.6, ... up to 13.8 or 6.6
    for (int k = 0; k < frames; ++k) {
        s.radius = 0.6 * k;
        ui::handle_pending_events();
        if (scatter)
            at.redraw(-32, -42, 80, 80);
        else
            at.redraw(-7, -7, 30, 30);
        ui::wait_ticks(1);
    }
    s.exploding = false;
    s.in_flight = false;
}

void leave_impact_mark(const Region& at, double x, double y) {
    int n = game.last_impact + 1;
    if (n < 1 || n > 20) n = 1;
    game.last_impact = n;
    game.impacts[n] = {x, y};
    at.redraw(-32, -32, 80, 80);
}

void destroy_depots(double x, double y) {
    for (int i = 1; i <= 10; ++i) {
        state::Point& depot = game.depots[i];
        if (whole_distance(x - (depot.x + 10), y - (depot.y + 10)) >= 10) continue;
        depot.x = 0;
        display::repaint_battlefield();
    }
}

// The shooter takes the destroyed tank's capital, a kill and points; then the destroyed
// player decides how to go on. A shooter who has left the game takes nothing.
void kill(int victim, const state::PlayerRow& shooter) {
    using namespace state;
    if (const int me = shooter.row()) {
        const double capital = read_number(victim, kCapital);
        ui::message_box(1,
                        "Spitze, Ein Panzer weniger!|Sein Kapital von " + number_to_text(capital) +
                            "DM gehört jetzt Dir",
                        1, "ok");
        write_number(me, kCapital, read_number(me, kCapital) + capital);
        write_number(me, kKills, read_number(me, kKills) + 1);
        const double bonus =
            std::max(25.0, std::trunc(std::floor(read_number(victim, kPoints)) / 10));
        write_number(me, kPoints, read_number(me, kPoints) + bonus);
        outcome::offer_result(read_text(me, kName), read_number(me, kPoints));
    }
    outcome::fate_of_destroyed_tank(victim);
    display::repaint_main_window();
}

// A hit on the tank of row i at distance d: the damage, its notice or the kill. Whatever it
// earns goes to the shooter, in whichever row the shooter is now.
void hit_tank(int i, int shell_type, int d, const state::PlayerRow& shooter) {
    using namespace state;
    // The notice is for the tank's player: a person answers it unless a computer that fights
    // owns the tank.
    std::optional<ui::SelfAnswering> person;
    if (computer_strength(i) == 0) person.emplace(nullptr);
    double damage = shell_damage(shell_type, d);
    if (damage == 1) damage = shell_type == 2 ? Random(2) + 1 : Random(5) + 1;
    const double condition = read_number(i, kCondition) - damage;
    write_number(i, kCondition, condition);
    if (damage > 10) {
        const int worn = Random(static_cast<int>(std::floor(damage)) / 4);
        write_number(i, kRepairLimit, std::max(20.0, read_number(i, kRepairLimit) - worn));
    }
    if (condition >= 1) {
        display::picture_message("Panzerschaden von " + number_to_text(damage) +
                                     "%.   Panzerzustand " + number_to_text(condition),
                                 "alert2.bmp");
        if (const int me = shooter.row())
            write_number(me, kPoints,
                         read_number(me, kPoints) + std::trunc(std::floor(damage) / 2));
        return;
    }
    person.reset();
    kill(i, shooter);
}

}  // namespace

double shell_damage(int shell_type, int d) {
    if (shell_type == 2) return std::floor(std::max(1.0, 12 - double(d) * d / 85));
    return std::max(1.0, 40 - double(d / 3) * d);
}

void ResolveImpact(double x, double y, int shell_type) {
    state::Shot& s = game.shot;
    s.impact_x = x;
    s.impact_y = y;
    const Region at{display::client_x(x), display::client_y(y)};

    explode(at, shell_type);
    leave_impact_mark(at, x, y);
    destroy_depots(x, y);

    if (x > 0 && x < 1200 && y > 0 && y < 800) {
        const state::PlayerRow shooter(game.players.current);
        const int reach = shell_type == 2 ? 50 : 25;
        // The rows as they are at each moment: a destroyed player who leaves hands his row to
        // the one behind, who is tested next; a tank is never tested twice.
        for (int i = 1; i <= game.players.count;) {
            const int count = game.players.count;
            const int d = whole_distance(x - (state::read_number(i, state::kTankX) + 8),
                                         y - (state::read_number(i, state::kTankY) + 8));
            if (d < reach) hit_tank(i, shell_type, d, shooter);
            if (game.players.count == count) ++i;
        }
        // The turn stays the shooter's when a tank before it leaves: the number follows the
        // shooter's row. A shooter who left hands the turn on as any leaver does.
        if (shooter.row()) game.players.current = shooter.row();
    }

    s.x = s.y = 0;
    state::Pictures& pics = game.pictures;
    if (pics.overview_cache) ui::services().delete_picture(pics.overview_cache);
    pics.overview_cache = 0;
    display::repaint_status_strip();
}

}  // namespace artillery
