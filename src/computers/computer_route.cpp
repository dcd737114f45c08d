#include "computers/computer_route.h"

#include <array>
#include <cmath>
#include <functional>
#include <queue>
#include <string>
#include <utility>

#include "state/map.h"
#include "state/player_table.h"

namespace computers {

using state::game;

namespace {

constexpr int kW = 60, kH = 40;
// Between ways of the same fuel the shorter one: each move adds a little.
constexpr double kMoveCost = 0.001;

int index(int i, int j) {
    return j * kW + i;
}

// How many cells of the band cheapest_route_near tests at most.
constexpr int kMostFitTests = 30;

// A cell with one of the player's own mines is taken only where no other way leads on.
constexpr double kOwnMineCost = 400;

// Cells the tank of player p cannot enter; the cells of its own mines in `mined`.
std::array<bool, kW * kH> blocked_cells(int p, std::array<bool, kW * kH>& mined) {
    std::array<bool, kW * kH> blocked{};
    for (int i = 0; i < kW; ++i)
        for (int j = 0; j < kH; ++j)
            if (state::terrain_level(i + 1, j + 1) == 99) blocked[index(i, j)] = true;
    auto mark = [](std::array<bool, kW * kH>& cells, double x, double y) {
        const int i = static_cast<int>(x) / 20, j = static_cast<int>(y) / 20;
        if (x >= 0 && y >= 0 && i < kW && j < kH) cells[index(i, j)] = true;
    };
    auto block = [&](double x, double y) { mark(blocked, x, y); };
    for (int q = 1; q <= game.players.count; ++q) {
        if (q == p) continue;
        block(state::read_number(q, state::kTankX), state::read_number(q, state::kTankY));
        block(state::read_number(q, state::kHomeX), state::read_number(q, state::kHomeY));
    }
    // The player knows where his own mines lie.
    const std::string greeting = "Ein Gruß von " + state::read_text(p, state::kName);
    for (int k = 1; k < static_cast<int>(game.mines.size()); ++k)
        if (game.mines[k].x > 0 && game.mines[k].greeting == greeting)
            mark(mined, game.mines[k].x, game.mines[k].y);
    return blocked;
}

}  // namespace

Route cheapest_route(int p, double goal_x, double goal_y) {
    return cheapest_route_near(p, goal_x, goal_y, 0, 0);
}

Route cheapest_route_near(int p, double x, double y, double near, double far,
                          const std::function<bool(double, double)>& fits) {
    Route route;
    const double sx = state::read_number(p, state::kTankX),
                 sy = state::read_number(p, state::kTankY);
    const int si = static_cast<int>(sx) / 20, sj = static_cast<int>(sy) / 20;
    if (si < 0 || sj < 0 || si >= kW || sj >= kH) return route;
    // The test of a cell costs more than the search: after a few cells that fail it, the
    // next one in the band will do.
    int tests_left = kMostFitTests;
    auto goal = [&](int at) {
        const double cx = 20.0 * (at % kW), cy = 20.0 * (at / kW);
        const double d = std::hypot(cx - x, cy - y);
        if (d < near || d > far) return false;
        if (!fits || tests_left <= 0) return true;
        --tests_left;
        return fits(cx, cy);
    };
    if (goal(index(si, sj))) return route;
    std::array<bool, kW * kH> mined{};
    const std::array<bool, kW* kH> blocked = blocked_cells(p, mined);

    std::array<double, kW * kH> cost;
    cost.fill(1e18);
    std::array<int, kW * kH> from;
    from.fill(-1);
    using Entry = std::pair<double, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    cost[index(si, sj)] = 0;
    open.push({0, index(si, sj)});
    const int di[] = {0, 1, 0, -1}, dj[] = {-1, 0, 1, 0};
    int reached = -1;
    while (!open.empty()) {
        const auto [c, at] = open.top();
        open.pop();
        if (c > cost[at]) continue;
        if (goal(at)) {
            reached = at;
            break;
        }
        const int i = at % kW, j = at / kW;
        for (int k = 0; k < 4; ++k) {
            const int ni = i + di[k], nj = j + dj[k];
            if (ni < 0 || nj < 0 || ni >= kW || nj >= kH || blocked[index(ni, nj)]) continue;
            const double next = c + 2 * state::terrain_level(ni + 1, nj + 1) + kMoveCost +
                                (mined[index(ni, nj)] ? kOwnMineCost : 0);
            if (next < cost[index(ni, nj)]) {
                cost[index(ni, nj)] = next;
                from[index(ni, nj)] = at;
                open.push({next, index(ni, nj)});
            }
        }
    }
    if (reached < 0) return route;
    for (int at = reached; at != index(si, sj); at = from[at])
        route.cells.insert(route.cells.begin(), {20.0 * (at % kW), 20.0 * (at / kW)});
    for (const state::Point& c : route.cells)
        route.fuel += 2 * state::terrain_level(int(c.x) / 20 + 1, int(c.y) / 20 + 1);
    return route;
}

}  // namespace computers
