#include "computers/computer_aim.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "artillery/ballistics.h"
#include "state/angles.h"

namespace computers {

namespace {

// Elevations tried first: the middle ones reach farthest, the steep ones clear the hills; then
// every second degree of the gun's range.
constexpr int kFirstElevations[] = {45, 35, 55, 25, 65, 15, 75};

// A probe beside the bearing is given up after this many halvings of the charge while no
// shell of it has come within this distance.
constexpr int kProbeRounds = 4;
constexpr double kProbeNear = 100;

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
    double b = std::atan2(to_x - from_x, from_y - to_y) * 180 / state::kPi;
    if (b < 0) b += 360;
    return b;
}

GunLaying lay_gun(double tank_x, double tank_y, double aim_x, double aim_y, const state::Wind& wind,
                  int max_charge, double close_enough, int effort) {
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
    // The bearing's correction for the wind, learnt from the elevations tried.
    double aside = 0;
    // The best settings found at each elevation tried, where a closer search may start.
    std::vector<GunLaying> starts;
    auto try_elevation = [&](int e, double turn = 0) {
        const GunLaying before = best;
        best = {};
        double lo = 1, hi = max_charge, d = bearing + (turn == 0 ? aside : turn);
        double nearest = 1e18;
        for (int round = 0; round < 10 && hi - lo > 0.02; ++round) {
            const double c = (lo + hi) / 2;
            const Shot s = fire(e, d, c);
            nearest = std::min(nearest, s.miss);
            const double got = std::hypot(s.impact.x - fx, s.impact.y - fy);
            if (s.miss < best.miss && s.miss < 0.5) break;
            // Too short or too long: the charge is halved between the bounds; the bearing is
            // turned by the angle the shell was carried aside, once it has flown half the way
            // at least (a shell stopped by a hill nearby says nothing of the wind).
            // A gun turned aside on purpose keeps its bearing: it probes for a gap.
            if (got > range / 2 && turn == 0)
                d += wrap_degrees(bearing - compass_bearing(fx, fy, s.impact.x, s.impact.y));
            if (got < range)
                lo = c;
            else
                hi = c;
            // A probe beside the bearing that stays far off after a few halvings finds no gap.
            if (turn != 0 && round == kProbeRounds && nearest > kProbeNear) break;
        }
        // A probe beside the bearing that came nowhere near is given up at once.
        if (turn != 0 && nearest > 60) {
            best = before;
            return false;
        }
        // The scroll bars hold whole numbers: the nearest ones around the result.
        const int de = static_cast<int>(std::lround(d));
        const int ce = static_cast<int>(std::lround((lo + hi) / 2));
        for (int dd = -1; dd <= 1; ++dd)
            for (int dc = -1; dc <= 1; ++dc) consider(e, de + dd, ce + dc);
        if (best.miss >= close_enough) {
            consider(e - 1, best.direction, best.charge);
            consider(e + 1, best.direction, best.charge);
        }
        starts.push_back(best);
        // Only a bearing that led near the point is a lesson for the next elevation.
        if (best.miss < 30 && turn == 0) aside = wrap_degrees(d - bearing);
        if (before.miss < best.miss) best = before;
        return best.miss < close_enough;
    };
    for (const int e : kFirstElevations)
        if (try_elevation(e)) return best;
    if (effort < 1) return best;
    for (int e = 0; e <= 80; e += 2) {
        bool tried = false;
        for (const int f : kFirstElevations) tried = tried || f == e;
        if (!tried && try_elevation(e)) return best;
    }
    // A gap between hills may open a little beside the bearing: every fourth elevation with
    // the gun turned up to 12 degrees either way.
    if (effort >= 2)
        for (int e = 0; e <= 80; e += 4)
            for (int turn = -12; turn <= 12; turn += 2)
                if (turn != 0 && try_elevation(e, turn)) return best;
    // Where hills or a strong wind bend the shell too much for the steps above, the best
    // settings are searched around, one setting at a time, in ever smaller steps, from the
    // five best starts.
    std::sort(starts.begin(), starts.end(),
              [](const GunLaying& a, const GunLaying& b) { return a.miss < b.miss; });
    if (starts.size() > 5) starts.resize(5);
    for (const GunLaying& start : starts) {
        GunLaying here = start;
        for (int step = 4; step >= 1; step /= 2) {
            for (bool better = true; better && here.miss >= close_enough;) {
                const double was = here.miss;
                const GunLaying at = here;
                // Along each setting, and at the finest step also two settings at once.
                for (int de = -1; de <= 1; ++de)
                    for (int dd = -1; dd <= 1; ++dd)
                        for (int dc = -1; dc <= 1; ++dc) {
                            const int moved = (de != 0) + (dd != 0) + (dc != 0);
                            if (moved == 0 || moved > (step == 1 ? 2 : 1)) continue;
                            const int e = at.elevation + de * step;
                            const int d = at.direction + dd * step;
                            const int c = at.charge + dc * step;
                            if (c < 1 || c > max_charge || e < 0 || e > 80) continue;
                            const int d360 = (d % 360 + 360) % 360;
                            const Shot s = fire(e, d360, c);
                            if (s.miss < here.miss) here = {e, d360, c, s.impact, s.miss};
                        }
                better = here.miss < was;
            }
        }
        if (here.miss < best.miss) best = here;
        if (best.miss < close_enough) break;
    }
    return best;
}

}  // namespace computers
