#include "computers/computer_fighter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "computers/computer_route.h"
#include "dialogs/controls.h"
#include "dialogs/dialog_events.h"
#include "dialogs/fire_dialog.h"
#include "dialogs/order_dialog.h"
#include "state/angles.h"
#include "state/game.h"
#include "state/map.h"
#include "state/player_table.h"
#include "state/random.h"
#include "terrain/summits.h"
#include "turns/turn_driver.h"
#include "ui/events.h"
#include "ui/services.h"

namespace computers {

using state::cur;
using state::game;

namespace {

// Points in the command bar: the buttons' middles and the direction pad's arrows.
constexpr int kBarX = 20;
constexpr int kFireY = 40, kOrderY = 120, kStatusY = 200, kEndTurnY = 340;
struct Arrow {
    int x, y;
    double dx, dy;
};
constexpr Arrow kArrows[] = {{20, 70, 0, -20}, {35, 80, 20, 0}, {20, 95, 0, 20}, {10, 80, -20, 0}};

// Below these stocks a computer orders more.
constexpr double kLowPowder = 150, kLowShells = 4, kLowScatter = 2, kLowFuel = 500;
// A fog bomb in stock hides the tank while it holds a summit.
constexpr double kLowFog = 1;
// Below this condition it has its tank repaired when no enemy can reach it.
constexpr double kLowCondition = 45;
// What a Kanonier's or Meisterkanonier's order buys at least, beside the fee.
constexpr double kWorthAnOrder = 1500;
// A shell this near its target still does most of a direct hit's damage.
constexpr double kSureHit = 6;

struct Ref {
    double x, y;
};
Ref ref(int q) {
    return {state::read_number(q, state::kTankX) + 8, state::read_number(q, state::kTankY) + 8};
}
double distance(Ref a, Ref b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The other players' tanks that can reach player p's, and that p's gun can reach.
bool enemy_in_reach(int p) {
    for (int q = 1; q <= game.players.count; ++q)
        if (q != p && tank_visible(q) && distance(ref(p), ref(q)) <= kThreatReach) return true;
    return false;
}

// A shell costs more than a turn's wage: a computer fires only at a tank that threatens its
// own or sits on a summit it still has to take.
bool worth_a_shell(int p, int q) {
    if (distance(ref(p), ref(q)) <= kThreatReach) return true;
    const int summit = state::summit_at(state::read_number(q, state::kTankX),
                                        state::read_number(q, state::kTankY));
    return summit != 0 &&
           !state::summit_conquered(state::read_text(p, state::kSummitMarks), summit);
}

// A control of an open dialog pressed, as the platform reports a click on it.
void press(display::Dialog d, int id) {
    ui::event = {};
    ui::event.kind = ui::kControl;
    ui::event.window = display::dialog_window(d);
    ui::event.control_id = id;
    dialogs::HandleDialogEvent();
}

// The summit player p holds or, failing that, the unconquered summit the cheapest way leads
// to, with that way; 0 when there is none.
struct Goal {
    int summit = 0;
    Route route;
};
Goal summit_goal(int p) {
    Goal goal;
    const std::string marks = state::read_text(p, state::kSummitMarks);
    const int here = state::summit_at(state::read_number(p, state::kTankX),
                                      state::read_number(p, state::kTankY));
    if (here != 0 && !state::summit_conquered(marks, here)) {
        goal.summit = here;
        return goal;
    }
    double best = 1e18;
    for (int j = 1; j <= 5; ++j) {
        if (state::summit_conquered(marks, j)) continue;
        Route r = cheapest_route(p, game.summits[j].x, game.summits[j].y);
        if (r.cells.empty()) continue;
        const double cost = r.fuel + 5.0 * r.cells.size();
        if (cost < best) {
            best = cost;
            goal = {j, std::move(r)};
        }
    }
    return goal;
}

class Turn {
  public:
    Turn()
        : p_(game.players.current),
          strength_(state::computer_strength(p_)),
          name_(state::read_text(p_, state::kName)) {}

    // The player is still in the game and it is still his turn.
    bool mine() const {
        return game.players.current == p_ && p_ >= 1 && p_ <= game.players.count &&
               state::read_text(p_, state::kName) == name_;
    }

    void play() {
        if (cur(state::kDismantled) > 0 && !keep_repairing()) stop_repair();
        order_supplies();
        if (mine() && cur(state::kDismantled) == 0) start_repair();
        if (!mine() || cur(state::kDismantled) > 0) return;
        fire();
        if (!mine()) return;
        const double x = cur(state::kTankX), y = cur(state::kTankY);
        drive();
        if (!mine()) return;
        // From a new place other tanks may come within reach.
        if (cur(state::kTankX) != x || cur(state::kTankY) != y) fire();
        if (!mine()) return;
        throw_fog();
    }

  private:
    // A repair goes on while the tank is worse than it can be made and no enemy is near.
    bool keep_repairing() const {
        return cur(state::kCondition) < cur(state::kRepairLimit) && !enemy_in_reach(p_);
    }

    void stop_repair() {
        turns::command_bar_click(kBarX, kStatusY);
        if (game.open.status) press(display::Dialog::Status, dialogs::status_controls::kRepair);
    }

    // Home, if the way there is short and the capital pays for it; otherwise in the field.
    void start_repair() {
        if (cur(state::kCondition) >= kLowCondition || enemy_in_reach(p_)) return;
        const double price = terrain::home_repair_price(cur(state::kCondition));
        if (cur(state::kCapital) >= price) {
            const Route home = cheapest_route(p_, cur(state::kHomeX), cur(state::kHomeY));
            if (!home.cells.empty() && home.cells.size() + game.moves_this_turn <= 10 &&
                home.fuel + 20 < cur(state::kFuel)) {
                follow(home);
                return;
            }
        }
        if (cur(state::kCondition) >= cur(state::kRepairLimit)) return;
        turns::command_bar_click(kBarX, kStatusY);
        if (game.open.status) press(display::Dialog::Status, dialogs::status_controls::kRepair);
    }

    // Powder, shells and fuel before they run out, when the capital pays for them and the fee.
    void order_supplies() {
        if (!mine() || cur(state::kDeliveryDays) != 0) return;
        const state::Market& m = game.market;
        struct Need {
            int good;
            double low, want;
        };
        // Fuel first: a tank that cannot move conquers nothing.
        const Need needs[] = {{6, kLowFuel, 1500},
                              {1, kLowPowder, 300},
                              {2, kLowShells, 10},
                              {3, kLowScatter, 6},
                              {5, kLowFog, 2}};
        // Only a Meisterkanonier uses fog bombs, so only he buys them.
        auto wanted = [&](const Need& n) { return n.good != 5 || strength_ >= 3; };
        bool short_of = false;
        for (const Need& n : needs)
            if (wanted(n) && cur(state::kPowder + n.good - 1) < n.low) short_of = true;
        if (!short_of) return;
        double budget = cur(state::kCapital) - m.fee;
        // The fee is three turns' wage: a Kanonier and a Meisterkanonier save up for an order
        // worth it, a Rekrut orders whatever the money buys.
        if (budget <= (strength_ >= 2 ? kWorthAnOrder : kWorthAnOrder / 2)) return;
        int quantity[7] = {};
        bool any = false;
        for (const Need& n : needs) {
            if (!wanted(n)) continue;
            const double stock = cur(state::kPowder + n.good - 1);
            // With an order on its way anyway, what runs low soon comes along; fog bombs only
            // when none is left.
            if (stock >= (n.good == 5 ? n.low : n.low * 2) || m.price[n.good] <= 0) continue;
            const double q =
                std::min({n.want - stock, m.largest[n.good], std::floor(budget / m.price[n.good])});
            if (q < 1) continue;
            quantity[n.good] = static_cast<int>(q);
            budget -= q * m.price[n.good];
            any = true;
        }
        if (!any) return;
        turns::command_bar_click(kBarX, kOrderY);
        if (!game.open.order) return;
        for (int k = 1; k <= 6; ++k)
            if (quantity[k] > 0) dialogs::StepOrderQuantity(k, 16, quantity[k]);
        press(display::Dialog::Order, dialogs::order_controls::kPlace);
        if (game.open.order) press(display::Dialog::Order, dialogs::order_controls::kCancel);
    }

    void fire() {
        while (mine() && game.shots_this_turn < 2) {
            const FighterShot shot = choose_shot(p_);
            if (shot.target == 0) return;
            const std::string target = state::read_text(shot.target, state::kName);
            const int shots_before = game.shots_this_turn;
            turns::command_bar_click(kBarX, kFireY);
            if (!game.open.fire) return;
            const GunLaying& g = shot.laying;
            using dialogs::fire_controls::kCharge, dialogs::fire_controls::kDirection,
                dialogs::fire_controls::kElevation;
            dialogs::StepFireSetting(kElevation, ui::kThumbHorizontal, g.elevation);
            dialogs::StepFireSetting(kDirection, ui::kThumbHorizontal, g.direction);
            dialogs::StepFireSetting(kCharge, ui::kThumbHorizontal, g.charge);
            ui::Services& ui = ui::services();
            const int win = display::dialog_window(display::Dialog::Fire);
            ui.set_check(win, dialogs::fire_controls::kNormalShell, shot.shell == 1 ? 1 : 0);
            ui.set_check(win, dialogs::fire_controls::kScatterShell, shot.shell == 2 ? 1 : 0);
            press(display::Dialog::Fire, dialogs::fire_controls::kFire);
            if (game.open.fire) {
                press(display::Dialog::Fire, dialogs::fire_controls::kCancel);
                return;
            }
            if (game.shots_this_turn == shots_before) return;
            if (!mine()) return;
            // A target that has moved must be bracketed afresh.
            state::Game::ComputerAim& aim = game.computer_aims[p_];
            const double tx = state::read_number(shot.target, state::kTankX);
            const double ty = state::read_number(shot.target, state::kTankY);
            if (aim.target != target || aim.x != tx || aim.y != ty) aim = {target, 0, tx, ty};
            aim.shots += 1;
        }
    }

    // Along the cheapest way to the summit, a mine on the cell before it.
    void drive() {
        if (cur(state::kSummitRounds) > 0) return;
        const Goal goal = summit_goal(p_);
        if (goal.summit != 0 && !goal.route.cells.empty()) {
            game.computer_targets[p_] = goal.summit;
            follow(goal.route);
            return;
        }
        // Every summit still to take is held by another tank: near enough to fire at it, but
        // not so near that a shell would hurt the own tank.
        if (goal.summit != 0) return;
        const std::string marks = state::read_text(p_, state::kSummitMarks);
        Route best;
        int held = 0;
        for (int j = 1; j <= 5; ++j) {
            if (state::summit_conquered(marks, j)) continue;
            // A place from which the gun reaches the summit's tank over the slope. Calm air
            // for the test: the place should stay good when the wind turns.
            const double tx = game.summits[j].x + 8, ty = game.summits[j].y + 8;
            auto in_reach = [&](double cx, double cy) {
                const GunLaying g = lay_gun(cx, cy, tx, ty, state::Wind{}, 50, 8, 0);
                return std::hypot(g.impact.x - tx, g.impact.y - ty) < 20;
            };
            Route r =
                cheapest_route_near(p_, game.summits[j].x, game.summits[j].y, 80, 160, in_reach);
            if (!r.cells.empty() && (best.cells.empty() || r.fuel < best.fuel)) {
                best = std::move(r);
                held = j;
            }
        }
        if (held == 0) return;
        game.computer_targets[p_] = held;
        follow(best);
    }

    void follow(const Route& route) {
        for (const state::Point& next : route.cells) {
            if (!mine() || game.moves_this_turn >= 10 || cur(state::kFuel) <= 20) return;
            const double x = cur(state::kTankX), y = cur(state::kTankY);
            if (strength_ >= 2 && state::summit_at(next.x, next.y) != 0 &&
                state::summit_at(x, y) == 0 && cur(state::kMines) > 0)
                lay_mine();
            if (!mine()) return;
            const Arrow* arrow = nullptr;
            for (const Arrow& a : kArrows)
                if (x + a.dx == next.x && y + a.dy == next.y) arrow = &a;
            if (!arrow) return;
            turns::command_bar_click(arrow->x, arrow->y);
            // A refused or stopped move (a tank in the way, a mine) ends the drive.
            if (cur(state::kTankX) != next.x || cur(state::kTankY) != next.y) return;
            if (state::summit_at(next.x, next.y) != 0) return;
            ui::handle_pending_events();
        }
    }

    void lay_mine() {
        turns::command_bar_click(kBarX, kFireY);
        if (game.open.fire) press(display::Dialog::Fire, dialogs::fire_controls::kMine);
    }

    // A cloud over the tank when an enemy has it within reach and none is there yet; over a
    // summit it holds, one that lasts until the summit is taken.
    void throw_fog() {
        if (strength_ < 3 || cur(state::kFogBombs) <= 0) return;
        const double holding = cur(state::kSummitRounds);
        if (holding <= 0 && !enemy_in_reach(p_)) return;
        const double needed = holding > 0 ? 6 - holding : 1;
        const double fx = cur(state::kTankX) + 9, fy = cur(state::kTankY) + 9;
        for (const state::FogCloud& f : game.fog)
            if (f.rounds >= needed && std::hypot(f.x - fx, f.y - fy) < 30) return;
        turns::command_bar_click(kBarX, kFireY);
        if (game.open.fire) press(display::Dialog::Fire, dialogs::fire_controls::kFog);
    }

    int p_;
    int strength_;
    std::string name_;
};

}  // namespace

bool tank_visible(int p) {
    const Ref r = ref(p);
    for (const state::FogCloud& f : game.fog)
        if (f.rounds > 0 && std::hypot(f.x - r.x, f.y - r.y) <= 60) return false;
    return true;
}

state::Point aim_point(int strength, int shots, double range, double x, double y) {
    double error = 0;
    if (strength == 2) error = 80 / std::pow(2.0, shots);
    // A Rekrut misses by much of the range, but near a target not by more than the range.
    if (strength == 1) error = std::min(300.0, 0.75 * range) * std::pow(0.8, shots);
    if (strength >= 3 || error < 0.5) return {x, y};
    const double angle = state::Random(360) * state::kPi / 180;
    const double size = error * (60 + state::Random(41)) / 100;
    return {x + size * std::cos(angle), y + size * std::sin(angle)};
}

FighterShot choose_shot(int p) {
    FighterShot shot;
    const int strength = state::computer_strength(p);
    const double powder = state::read_number(p, state::kPowder);
    const double normal = state::read_number(p, state::kNormalShells);
    const double scatter = state::read_number(p, state::kScatterShells);
    if (powder < 1 || (normal < 1 && scatter < 1)) return shot;
    const Ref me = ref(p);
    // The threat nearest to the summit held or headed for comes first; without one, the
    // nearest tank.
    Ref guard = me;
    const int held = game.computer_targets[p];
    if (held >= 1 && held <= 5) guard = {game.summits[held].x + 8, game.summits[held].y + 8};
    std::vector<int> targets;
    for (int q = 1; q <= game.players.count; ++q)
        if (q != p && tank_visible(q) && distance(me, ref(q)) <= kFighterReach &&
            distance(me, ref(q)) >= 60 && worth_a_shell(p, q))
            targets.push_back(q);
    std::stable_sort(targets.begin(), targets.end(), [&](int a, int b) {
        return distance(guard, ref(a)) < distance(guard, ref(b));
    });
    const int max_charge = static_cast<int>(std::min(50.0, std::floor(powder)));
    if (targets.size() > 3) targets.resize(3);
    // A quick look at each target first; a Meisterkanonier then searches harder for a way to
    // the first of them.
    for (int effort : {0, strength >= 3 ? 2 : 1}) {
        for (const int q : targets) {
            // The harder search tries every elevation (a Meisterkanonier also looks for gaps
            // between hills), which matters at short range and up a summit's slope.
            if (effort > 0 && (q != targets.front() || distance(me, ref(q)) > 800)) continue;
            const Ref t = ref(q);
            int close = 0;
            for (int o = 1; o <= game.players.count; ++o)
                if (o != p && o != q && distance(t, ref(o)) < 45) ++close;
            const int shell = (close > 0 && scatter >= 1) || normal < 1 ? 2 : 1;
            const double reach = shell == 2 ? 50 : 25;
            const state::Game::ComputerAim& memory = game.computer_aims[p];
            const bool same = memory.target == state::read_text(q, state::kName) &&
                              memory.x == state::read_number(q, state::kTankX) &&
                              memory.y == state::read_number(q, state::kTankY);
            const state::Point at =
                aim_point(strength, same ? memory.shots : 0, distance(me, t), t.x, t.y);
            const GunLaying g =
                lay_gun(state::read_number(p, state::kTankX), state::read_number(p, state::kTankY),
                        at.x, at.y, game.wind, max_charge, strength >= 3 ? kSureHit : 8, effort);
            // A Meisterkanonier keeps his powder for a shot his gun finds a hit for.
            if (strength >= 3 && g.miss > kSureHit) continue;
            // No shell that would land on the own tank; and a target the gun cannot reach is
            // passed over for the next one.
            if (distance(me, {g.impact.x, g.impact.y}) < reach + 5) continue;
            if (std::hypot(g.impact.x - t.x, g.impact.y - t.y) >
                reach + std::hypot(at.x - t.x, at.y - t.y))
                continue;
            shot = {q, shell, g};
            return shot;
        }
    }
    return shot;
}

int fighter_answer(ui::Question question, const std::string& buttons) {
    using ui::Question;
    const int p = game.players.current;
    switch (question) {
        case Question::RepairTakenApart:
        case Question::RepairProgress:
            // On while the tank is worse than it can be made and nobody near.
            return cur(state::kCondition) < cur(state::kRepairLimit) && !enemy_in_reach(p) ? 1 : 2;
        case Question::StopRepairToAct:  // stop, to move or fire
        case Question::StopRepair:
        case Question::StartRepair:
            return 1;
        case Question::HomeRepair:
            return cur(state::kCapital) > 0 ? 1 : 2;
        case Question::None:
            break;
    }
    // Notices with one button, "Weiterspielen" after the end of its own tank.
    (void)buttons;
    return 1;
}

void fighter_turn() {
    {
        ui::SelfAnswering own(fighter_answer);
        Turn turn;
        turn.play();
        // A computer player that has left the game stops without ending anyone's turn.
        if (!turn.mine()) return;
        ui::handle_next_event();
    }
    turns::command_bar_click(kBarX, kEndTurnY);
}

}  // namespace computers
