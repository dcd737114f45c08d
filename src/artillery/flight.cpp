#include "artillery/flight.h"

#include <algorithm>
#include <cmath>

#include "artillery/impact.h"
#include "display/battle_display.h"
#include "display/command_windows.h"
#include "display/sound.h"
#include "display/view.h"
#include "state/game.h"
#include "state/map.h"
#include "state/player_table.h"
#include "ui/events.h"

namespace artillery {

using state::game;

namespace {

// Angles in the flight are tenths of a degree.
double radians(double tenths) {
    return tenths * display::kPi / 1800;
}
double tenths(double radians) {
    return radians / display::kPi * 1800;
}

bool off_map(double x, double y) {
    return x < 0 || x >= 1200 || y < 0 || y >= 800;
}

// The terrain level of the cell holding a map point; 0 far off the map.
int level_at(double x, double y) {
    return state::terrain_level(state::map_cell(x), state::map_cell(y));
}

}  // namespace

double ground_height(double x, double y) {
    return state::level_height(level_at(x, y));
}

void launch_shell() {
    using state::cur;
    state::Shot& s = game.shot;
    s.px = cur(state::kTankX) + 8;
    s.py = cur(state::kTankY) + 8;
    s.d = cur(state::kDirection) * 10;
    s.e = cur(state::kElevation) * 10;
    s.v = cur(state::kCharge) / 6;
    // Also on a water cell the launch height follows the cell's level.
    s.z = 25.0 * level_at(s.px, s.py) + 20;
    s.wind_angle = display::screen_angle(game.wind.direction * 10);
    s.vz = 0;
    s.ground_distance = 0;
    s.steps = 0;
}

bool flight_step() {
    state::Shot& s = game.shot;
    ui::handle_next_event();
    s.steps += 1;

    // Gravity.
    double vh = s.v * std::cos(radians(s.e));
    s.vz = s.v * std::sin(radians(s.e)) - 0.1;
    s.z += s.vz;
    s.e = tenths(std::atan2(s.vz, vh));
    s.v = std::sqrt(vh * vh + s.vz * s.vz);

    // The move over the ground.
    const double theta = radians(display::screen_angle(s.d));
    s.px += vh * std::cos(theta);
    s.py += vh * std::sin(theta);
    s.ground_distance = off_map(s.px, s.py) ? 0 : s.z - ground_height(s.px, s.py);

    // The shell on screen, with the ground distance in the status strip.
    s.in_flight = true;
    s.x = s.px;
    s.y = s.py;
    display::RedrawRegion(std::max(45.0, display::client_x(s.px) - 22),
                          std::max(21.0, display::client_y(s.py) - 30), 60, 60);
    s.in_flight = false;
    display::keep_in_view(s.px, s.py);

    // The wind pushes the horizontal speed towards where it blows.
    vh = s.v * std::cos(radians(s.e));
    double vx = vh * std::cos(theta), vy = vh * std::sin(theta);
    vx -= game.wind.strength / 600 * std::cos(radians(s.wind_angle));
    vy -= game.wind.strength / 600 * std::sin(radians(s.wind_angle));
    const double h = std::sqrt(vx * vx + vy * vy);
    s.v = std::sqrt(h * h + s.vz * s.vz);
    s.d = tenths(std::atan2(vy, vx)) + 900;
    if (s.d < 0) s.d += 3600;

    return s.ground_distance >= 1;
}

// Called by "Feuer" in the fire dialog.
void FireShell() {
    game.shots_this_turn += 1;
    // The main window comes back and is drawn whole, without the wind rose.
    display::CloseCommandDialog(display::Dialog::Fire);
    display::PlaySound("abschuss.wav");
    for (int k = 0; k < 10; ++k) ui::handle_next_event();

    launch_shell();
    while (flight_step()) {
    }

    const state::Shot& s = game.shot;
    display::RedrawRegion(std::max(45.0, display::client_x(s.px) + 8),
                          std::max(21.0, display::client_y(s.py) + 8), 10, 10);
    display::PlaySound("treffer.wav");
    ResolveImpact(s.x, s.y, s.type);
}

}  // namespace artillery
