#include "turns/computer_aim.h"

#include <algorithm>
#include <cmath>

#include "artillery/flight.h"

namespace turns {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Elevations tried in turn: the middle ones reach farthest; the steep ones clear the hills.
constexpr int kElevations[] = {45, 35, 55, 25, 65, 40, 50, 30, 60, 15, 75, 20, 70, 10, 80, 5};

double wrap_degrees(double a) {
    while (a < -180) a += 360;
    while (a > 180) a -= 360;
    return a;
}

struct Shot {
    state::Point impact;
    double miss;
};

}  // namespace

double compass_bearing(double from_x, double from_y, double to_x, double to_y) {
    double b = std::atan2(to_x - from_x, from_y - to_y) * 180 / kPi;
    if (b < 0) b += 360;
    return b;
}

GunLaying lay_gun(double tank_x, double tank_y, double aim_x, double aim_y, const state::Wind& wind,
                  int max_charge, double close_enough) {
    const double fx = tank_x + 8, fy = tank_y + 8;  // the firing point
    const double range = std::hypot(aim_x - fx, aim_y - fy);
    const double bearing = compass_bearing(fx, fy, aim_x, aim_y);
    max_charge = std::clamp(max_charge, 1, 50);
    GunLaying best;
    auto fire = [&](double e, double d, double c) {
        const state::Point p = artillery::simulate_flight(tank_x, tank_y, e, d, c, wind);
        return Shot{p, std::hypot(p.x - aim_x, p.y - aim_y)};
    };
    auto consider = [&](int e, int d, int c) {
        if (c < 1 || c > max_charge || e < 0 || e > 80) return;
        d = (d % 360 + 360) % 360;
        const Shot s = fire(e, d, c);
        if (s.miss < best.miss) best = {e, d, c, s.impact, s.miss};
    };
    for (const int e : kElevations) {
        // Over level ground without wind a charge c carries about 713 (c / 50)^2 sin(2e).
        const double reach = std::max(0.05, std::sin(2 * e * kPi / 180));
        double c = std::clamp(50 * std::sqrt(range / (713 * reach)), 1.0, double(max_charge));
        double d = bearing;
        // Correct the bearing by how far the shell was carried aside, the charge by how far
        // it fell short or long.
        for (int round = 0; round < 8; ++round) {
            const Shot s = fire(e, d, c);
            const double got = std::hypot(s.impact.x - fx, s.impact.y - fy);
            if (s.miss < 1 || got < 1) break;
            d += wrap_degrees(bearing - compass_bearing(fx, fy, s.impact.x, s.impact.y));
            const double next = std::clamp(c * std::sqrt(range / got), 1.0, double(max_charge));
            if (std::fabs(next - c) < 0.01 && (next <= 1 || next >= max_charge)) break;
            c = next;
        }
        // The scroll bars hold whole numbers: the nearest ones around the result.
        const int de = static_cast<int>(std::lround(d)), ce = static_cast<int>(std::lround(c));
        for (int dd = -1; dd <= 1; ++dd)
            for (int dc = -1; dc <= 1; ++dc) consider(e, de + dd, ce + dc);
        if (best.miss < close_enough) return best;
        // A finer elevation mends what a whole kilogram of charge cannot.
        const int eb = best.elevation, db = best.direction, cb = best.charge;
        if (eb == e)
            for (int de2 = -3; de2 <= 3; ++de2)
                if (de2 != 0) consider(eb + de2, db, cb);
        if (best.miss < close_enough) return best;
    }
    return best;
}

}  // namespace turns
