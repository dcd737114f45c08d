#include "artillery/ballistics.h"

#include <cmath>

#include "state/angles.h"
#include "state/game.h"
#include "state/map.h"

namespace artillery {

namespace {

// Angles in the flight are tenths of a degree.
double radians(double tenths) {
    return tenths * state::kPi / 1800;
}
double tenths(double radians) {
    return radians / state::kPi * 1800;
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

void launch(state::Shot& s, double tank_x, double tank_y, double elevation, double direction,
            double charge, double wind_direction) {
    s.px = tank_x + 8;
    s.py = tank_y + 8;
    s.d = direction * 10;
    s.e = elevation * 10;
    s.v = charge / 6;
    // Also on a water cell the launch height follows the cell's level.
    s.z = 25.0 * level_at(s.px, s.py) + 20;
    s.wind_angle = state::screen_angle(wind_direction * 10);
    s.wind_cos = std::cos(radians(s.wind_angle));
    s.wind_sin = std::sin(radians(s.wind_angle));
    s.vz = 0;
    s.ground_distance = 0;
    s.steps = 0;
}

void fall_and_move(state::Shot& s) {
    s.steps += 1;
    const double vh = s.v * std::cos(radians(s.e));
    s.vz = s.v * std::sin(radians(s.e)) - 0.1;
    s.z += s.vz;
    s.e = tenths(std::atan2(s.vz, vh));
    s.v = std::sqrt(vh * vh + s.vz * s.vz);
    const double theta = radians(state::screen_angle(s.d));
    s.bearing_cos = std::cos(theta);
    s.bearing_sin = std::sin(theta);
    s.px += vh * s.bearing_cos;
    s.py += vh * s.bearing_sin;
    s.ground_distance = off_map(s.px, s.py) ? 0 : s.z - ground_height(s.px, s.py);
}

void blow(state::Shot& s, double wind_strength) {
    const double vh = s.v * std::cos(radians(s.e));
    double vx = vh * s.bearing_cos, vy = vh * s.bearing_sin;
    vx -= wind_strength / 600 * s.wind_cos;
    vy -= wind_strength / 600 * s.wind_sin;
    const double h = std::sqrt(vx * vx + vy * vy);
    s.v = std::sqrt(h * h + s.vz * s.vz);
    s.d = tenths(std::atan2(vy, vx)) + 900;
    if (s.d < 0) s.d += 3600;
}

state::Point simulate_flight(double tank_x, double tank_y, double elevation, double direction,
                             double charge, const state::Wind& wind) {
    state::Shot s;
    launch(s, tank_x, tank_y, elevation, direction, charge, wind.direction);
    // Every flight ends: the shell falls at least 0.1 more each step and leaves the map.
    for (int guard = 0; guard < 100000; ++guard) {
        fall_and_move(s);
        if (s.ground_distance < 1) break;
        blow(s, wind.strength);
    }
    return {s.px, s.py};
}

}  // namespace artillery
