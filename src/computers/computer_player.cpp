#include "computers/computer_player.h"

#include "computers/computer_fighter.h"
#include "state/game.h"
#include "state/map.h"
#include "state/player_table.h"
#include "state/random.h"
#include "turns/round_processing.h"
#include "turns/turn_driver.h"
#include "ui/events.h"

namespace computers {

using state::game;

namespace {

// Where the computer clicks on the direction pad, and where the move would take the tank:
// up, right, down, left.
struct PadArrow {
    int x, y;
    double dx, dy;
};
constexpr PadArrow kArrows[] = {
    {20, 70, 0, -20},
    {35, 80, 20, 0},
    {20, 95, 0, 20},
    {10, 80, -20, 0},
};
constexpr int kEndTurnX = 20, kEndTurnY = 340;

// A summit within 30 is always taken; a farther one with the chance 30 / distance.
void choose_target(int p) {
    int& target = game.computer_targets[p];
    if (target != 0) return;
    const std::string marks = state::read_text(p, state::kSummitMarks);
    bool open = false;
    for (int j = 1; j <= 5; ++j) open = open || !state::summit_conquered(marks, j);
    // A player who holds all five has nothing left to head for.
    if (!open) return;
    const double rx = state::read_number(p, state::kTankX) + 8;
    const double ry = state::read_number(p, state::kTankY) + 8;
    for (int j = 1; target == 0; j = j % 5 + 1) {
        if (state::summit_conquered(marks, j)) continue;
        if (state::Random(summit_distance(rx, ry, j)) < 30) target = j;
    }
}

}  // namespace

// Called by start-up.
void create_computer_targets() {
    game.computer_targets = {};
}

void install_computer_players() {
    turns::hand_over().computer_turn = computer_turn;
    turns::install_computer_answers(fighter_answer);
}

int summit_distance(double x, double y, int j) {
    const double dx = game.summits[j].x - x, dy = game.summits[j].y - y;
    const double d = state::floor_distance(dx, dy);
    // Far beyond the map (a tank position no game produces) counts as a long way off.
    return d < 100000 ? static_cast<int>(d) : 100000;
}

// Called by the end of turn for a player whose name begins with "Computer": the tank heads
// for its summit by clicking the direction pad, then the turn ends with button 8.
void computer_turn() {
    const state::PlayerRow me(game.players.current);
    // A computer player who has left the game (on a mine) stops: no further attempt, and no
    // button 8 that would end the turn of whoever holds it now.
    auto left = [&] { return me.row() != game.players.current; };
    const int p = me.row();
    // A computer of strength 1 to 3 fights; one without a strength only drives, as always.
    if (state::computer_strength(p) > 0) return fighter_turn();
    if (p >= 1 && p <= game.players.count && p < static_cast<int>(game.computer_targets.size())) {
        choose_target(p);
        const int target = game.computer_targets[p];
        // A tank holding a summit stays, so the holding can reach its fifth round.
        if (target != 0 && state::cur(state::kSummitRounds) == 0) {
            for (int attempt = 1; attempt <= 10; ++attempt) {
                if (left()) return;
                const double rx = state::cur(state::kTankX) + 8, ry = state::cur(state::kTankY) + 8;
                const int d = summit_distance(rx, ry, target);
                const PadArrow& a = kArrows[state::Random(4)];
                if (summit_distance(rx + a.dx, ry + a.dy, target) < d)
                    turns::command_bar_click(a.x, a.y);
            }
        }
    }
    if (left()) return;
    ui::handle_next_event();
    turns::command_bar_click(kEndTurnX, kEndTurnY);
}

void stand_in_turn() {
    const int p = game.players.current;
    if (!state::turn_held() || game.computer_turn || game.stand_in_turn || game.open.any() ||
        state::read_text(p, state::kNetworkSeat).empty())
        return;
    game.stand_in_turn = true;
    fighter_turn();
}

}  // namespace computers
