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

// The search of lay_gun for one target: the best settings found so far and what the search
// learns on the way.
class GunLayer {
  public:
    GunLayer(double tank_x, double tank_y, double aim_x, double aim_y, const state::Wind& wind,
             int max_charge, double close_enough)
        : tank_x_(tank_x),
          tank_y_(tank_y),
          aim_x_(aim_x),
          aim_y_(aim_y),
          fx_(tank_x + 8),
          fy_(tank_y + 8),
          range_(std::hypot(aim_x - fx_, aim_y - fy_)),
          bearing_(compass_bearing(fx_, fy_, aim_x, aim_y)),
          wind_(wind),
          max_charge_(std::clamp(max_charge, 1, 50)),
          close_enough_(close_enough) {}

    // The elevations each effort tries, in turn, until a shell lands close enough; then a
    // search around the best settings found.
    GunLaying lay(int effort) {
        for (const int e : kFirstElevations)
            if (try_elevation(e)) return best_;
        if (effort < 1) return best_;
        for (int e = 0; e <= 80; e += 2) {
            bool tried = false;
            for (const int f : kFirstElevations) tried = tried || f == e;
            if (!tried && try_elevation(e)) return best_;
        }
        // A gap between hills may open a little beside the bearing: every fourth elevation with
        // the gun turned up to 12 degrees either way.
        if (effort >= 2)
            for (int e = 0; e <= 80; e += 4)
                for (int turn = -12; turn <= 12; turn += 2)
                    if (turn != 0 && try_elevation(e, turn)) return best_;
        search_around_the_best_starts();
        return best_;
    }

  private:
    bool within_the_gun(int e, int c) const {
        return !(c < 1 || c > max_charge_ || e < 0 || e > 80);
    }

    Shot fire(double e, double d, double c) const {
        const state::Point p = artillery::simulate_flight(tank_x_, tank_y_, e, d, c, wind_);
        return Shot{p, std::hypot(p.x - aim_x_, p.y - aim_y_)};
    }

    void consider(int e, int d, int c) {
        if (!within_the_gun(e, c)) return;
        d = (d % 360 + 360) % 360;
        const Shot s = fire(e, d, c);
        if (s.miss < best_.miss) best_ = {e, d, c, s.impact, s.miss};
    }

    // The charge at elevation e halved between its bounds [lo, hi] until the shell lands at
    // the range; the bearing d turned on the way by the angle the wind carried the shell aside.
    // Returns the nearest miss.
    double halve_the_charge(int e, double turn, double& d, double& lo, double& hi) const {
        double nearest = 1e18;
        for (int round = 0; round < 10 && hi - lo > 0.02; ++round) {
            const double c = (lo + hi) / 2;
            const Shot s = fire(e, d, c);
            nearest = std::min(nearest, s.miss);
            const double got = std::hypot(s.impact.x - fx_, s.impact.y - fy_);
            if (s.miss < best_.miss && s.miss < 0.5) break;
            // The bearing is turned once the shell has flown half the way at least (a shell
            // stopped by a hill nearby says nothing of the wind). A gun turned aside on
            // purpose keeps its bearing: it probes for a gap.
            if (got > range_ / 2 && turn == 0)
                d += wrap_degrees(bearing_ - compass_bearing(fx_, fy_, s.impact.x, s.impact.y));
            if (got < range_)
                lo = c;
            else
                hi = c;
            // A probe beside the bearing that stays far off after a few halvings finds no gap.
            if (turn != 0 && round == kProbeRounds && nearest > kProbeNear) break;
        }
        return nearest;
    }

    // The best settings at elevation e, with the gun turned by `turn` beside the bearing
    // (0: along it, corrected for the wind learnt so far). True once a shell lands close
    // enough.
    bool try_elevation(int e, double turn = 0) {
        const GunLaying before = best_;
        best_ = {};
        double lo = 1, hi = max_charge_, d = bearing_ + (turn == 0 ? aside_ : turn);
        const double nearest = halve_the_charge(e, turn, d, lo, hi);
        // A probe beside the bearing that came nowhere near is given up at once.
        if (turn != 0 && nearest > 60) {
            best_ = before;
            return false;
        }
        // The scroll bars hold whole numbers: the nearest ones around the result.
        const int de = static_cast<int>(std::lround(d));
        const int ce = static_cast<int>(std::lround((lo + hi) / 2));
        for (int dd = -1; dd <= 1; ++dd)
            for (int dc = -1; dc <= 1; ++dc) consider(e, de + dd, ce + dc);
        if (best_.miss >= close_enough_) {
            consider(e - 1, best_.direction, best_.charge);
            consider(e + 1, best_.direction, best_.charge);
        }
        starts_.push_back(best_);
        // Only a bearing that led near the point is a lesson for the next elevation.
        if (best_.miss < 30 && turn == 0) aside_ = wrap_degrees(d - bearing_);
        if (before.miss < best_.miss) best_ = before;
        return best_.miss < close_enough_;
    }

    // Where hills or a strong wind bend the shell too much for the elevations tried, the best
    // settings are searched around, one setting at a time, in ever smaller steps, from the
    // five best starts.
    void search_around_the_best_starts() {
        std::sort(starts_.begin(), starts_.end(),
                  [](const GunLaying& a, const GunLaying& b) { return a.miss < b.miss; });
        if (starts_.size() > 5) starts_.resize(5);
        for (const GunLaying& start : starts_) {
            const GunLaying here = search_around(start);
            if (here.miss < best_.miss) best_ = here;
            if (best_.miss < close_enough_) break;
        }
    }

    GunLaying search_around(GunLaying here) const {
        for (int step = 4; step >= 1; step /= 2) {
            for (bool better = true; better && here.miss >= close_enough_;) {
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
                            if (!within_the_gun(e, c)) continue;
                            const int d360 = (d % 360 + 360) % 360;
                            const Shot s = fire(e, d360, c);
                            if (s.miss < here.miss) here = {e, d360, c, s.impact, s.miss};
                        }
                better = here.miss < was;
            }
        }
        return here;
    }

    double tank_x_, tank_y_, aim_x_, aim_y_;
    double fx_, fy_;  // the firing point
    double range_, bearing_;
    state::Wind wind_;
    int max_charge_;
    double close_enough_;
    GunLaying best_;
    // The bearing's correction for the wind, learnt from the elevations tried.
    double aside_ = 0;
    // The best settings found at each elevation tried, where a closer search may start.
    std::vector<GunLaying> starts_;
};

}  // namespace

double compass_bearing(double from_x, double from_y, double to_x, double to_y) {
    double b = std::atan2(to_x - from_x, from_y - to_y) * 180 / state::kPi;
    if (b < 0) b += 360;
    return b;
}

GunLaying lay_gun(double tank_x, double tank_y, double aim_x, double aim_y, const state::Wind& wind,
                  int max_charge, double close_enough, int effort) {
    return GunLayer(tank_x, tank_y, aim_x, aim_y, wind, max_charge, close_enough).lay(effort);
}

}  // namespace computers
