// generator.cpp: shapes a battlefield's hills, lakes and rivers around the fixed summits and
// start positions, from a number and whole-number arithmetic alone.
#include <algorithm>
#include <deque>

#include "landscape/battlefield.h"
#include "landscape/landform.h"

namespace landscape {

namespace {

// The generator's own draws: splitmix64, the same sequence on every machine.
class Draws {
  public:
    explicit Draws(uint64_t seed) : state_(seed) {}
    uint64_t next() {
        uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // A whole number lo to hi, both included.
    int between(int lo, int hi) { return lo + int(next() % uint64_t(hi - lo + 1)); }

  private:
    uint64_t state_;
};

constexpr int kLevel = 256;  // one terrain level in the height's units
constexpr int kCell = 20;    // map units per cell

struct Bump {
    int x, y;       // map units
    int amplitude;  // levels times 256
    int radius;     // map units
};

struct Lake {
    int x, y, rx, ry;  // map units
};

struct Point {
    int x, y;
};

struct River {
    std::vector<Point> course;  // map units; the last point lies beyond the map's edge
    std::vector<Point> fords;
};

struct Plan {
    uint32_t noise_seed = 0;
    int base = 7 * kLevel;
    std::vector<Bump> hills;
    std::vector<std::pair<Point, Point>> ridges;
    std::array<int, 5> summit_levels{};
    std::array<int, 5> boost{};
    std::vector<Lake> lakes;
    std::vector<River> rivers;
};

int64_t square(int64_t v) {
    return v * v;
}

Point middle(Cell c) {
    return {c.i * kCell - kCell / 2, c.j * kCell - kCell / 2};
}

int64_t distance2(Point a, Point b) {
    return square(a.x - b.x) + square(a.y - b.y);
}

// (1 - d^2/r^2)^2 inside the radius, 0 outside; 0 to 65536.
int64_t bell(int64_t d2, int64_t r2) {
    if (d2 >= r2) return 0;
    const int64_t b = 65536 - d2 * 65536 / r2;
    return (b * b) >> 16;
}

// The square of the distance from p to the segment a-b.
int64_t segment_distance2(Point p, Point a, Point b) {
    const int64_t dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    if (len2 == 0) return distance2(p, a);
    int64_t t = ((int64_t(p.x) - a.x) * dx + (int64_t(p.y) - a.y) * dy) * 65536 / len2;
    t = std::clamp<int64_t>(t, 0, 65536);
    const int64_t cx = a.x * 65536 + t * dx, cy = a.y * 65536 + t * dy;
    return (square((p.x * 65536 - cx) >> 8) + square((p.y * 65536 - cy) >> 8)) >> 16;
}

bool far_from(Point p, int summit_cells, int start_cells) {
    for (const Cell& s : kSummitCells)
        if (distance2(p, middle(s)) < square(summit_cells * kCell)) return false;
    for (const Cell& s : kStartCells)
        if (distance2(p, middle(s)) < square(start_cells * kCell)) return false;
    return true;
}

Plan draw_plan(Draws& draws, bool with_water) {
    Plan plan;
    plan.noise_seed = uint32_t(draws.next());
    plan.base = draws.between(5 * kLevel, 9 * kLevel);
    const int hills = draws.between(10, 16);
    for (int n = 0; n < hills; ++n) {
        Point p{};
        for (int tries = 0; tries < 10; ++tries) {
            p = {draws.between(0, 1199), draws.between(0, 799)};
            if (far_from(p, 4, 0)) break;
        }
        plan.hills.push_back(
            {p.x, p.y, draws.between(5 * kLevel, 12 * kLevel), draws.between(50, 95)});
    }
    // Ridges join a few pairs of summits.
    const int ridges = draws.between(0, 2);
    const std::pair<int, int> pairs[] = {{1, 2}, {0, 2}, {2, 4}, {1, 3}, {0, 4}};
    for (int n = 0; n < ridges; ++n) {
        const auto [a, b] = pairs[draws.between(0, 4)];
        plan.ridges.push_back({middle(kSummitCells[size_t(a)]), middle(kSummitCells[size_t(b)])});
    }
    for (int& level : plan.summit_levels) level = draws.between(30, 38);
    plan.summit_levels[size_t(draws.between(0, 4))] = 39;
    if (!with_water) return plan;

    const int lakes = draws.between(2, 5);
    for (int n = 0; n < lakes; ++n)
        for (int tries = 0; tries < 20; ++tries) {
            const Point p{draws.between(80, 1120), draws.between(80, 720)};
            if (!far_from(p, 7, 6)) continue;
            int rx = draws.between(32, 76), ry = draws.between(24, 52);
            if (draws.between(0, 1)) std::swap(rx, ry);
            plan.lakes.push_back({p.x, p.y, rx, ry});
            break;
        }
    const int rivers = draws.between(1, 2);
    for (int n = 0; n < rivers; ++n) {
        River river;
        // A river runs from a lake to the map's edge, or now and then from edge to edge.
        const bool across = plan.lakes.empty() || draws.between(0, 2) == 0;
        Point p{};
        int edge = draws.between(0, 3);  // where it runs to: 0 left, 1 right, 2 top, 3 bottom
        if (across) {
            // Start at the opposite edge.
            const int along = edge < 2 ? draws.between(120, 680) : draws.between(150, 1050);
            p = edge == 0   ? Point{1220, along}
                : edge == 1 ? Point{-20, along}
                : edge == 2 ? Point{along, 820}
                            : Point{along, -20};
        } else {
            const Lake& l = plan.lakes[size_t(draws.between(0, int(plan.lakes.size()) - 1))];
            p = {l.x, l.y};
        }
        const int dx = edge == 0 ? -1 : edge == 1 ? 1 : 0, dy = edge == 2 ? -1 : edge == 3 ? 1 : 0;
        river.course.push_back(p);
        for (int step = 0; step < 40; ++step) {
            if (p.x < -20 || p.x > 1220 || p.y < -20 || p.y > 820) break;
            Point best = p;
            for (int tries = 0; tries < 8; ++tries) {
                const int ahead = draws.between(50, 90), aside = draws.between(-45, 45);
                best = {p.x + dx * ahead + dy * aside, p.y + dy * ahead + dx * aside};
                if (far_from(best, 5, 4)) break;
            }
            p = best;
            river.course.push_back(p);
        }
        // Fords: one on a river from a lake, two on one across the map.
        const int inside = int(river.course.size()) - 1;
        const int fords = across ? 2 : 1;
        for (int f = 1; f <= fords; ++f) {
            const int k = std::clamp(inside * f / (fords + 1), 1, std::max(1, inside - 1));
            river.fords.push_back(river.course[size_t(k)]);
        }
        plan.rivers.push_back(river);
    }
    return plan;
}

using Mask = std::array<std::array<bool, kRows + 2>, kColumns + 2>;

// Water runs only through cell sides: a diagonal step gets a cell of water beside it.
void join_diagonals(Mask& wet) {
    for (int i = 1; i < kColumns; ++i)
        for (int j = 1; j < kRows; ++j) {
            if (wet[i][j] && wet[i + 1][j + 1] && !wet[i + 1][j] && !wet[i][j + 1])
                wet[i + 1][j] = true;
            if (wet[i + 1][j] && wet[i][j + 1] && !wet[i][j] && !wet[i + 1][j + 1])
                wet[i][j] = true;
        }
}

// Dry land where the rules need it: around the starts, the summits and at the fords.
void keep_dry(Mask& wet, const Plan& plan) {
    for (const Cell& s : kStartCells)
        for (int i = std::max(1, s.i - 2); i <= std::min(kColumns, s.i + 2); ++i)
            for (int j = std::max(1, s.j - 2); j <= std::min(kRows, s.j + 2); ++j)
                wet[i][j] = false;
    for (const Cell& s : kSummitCells)
        for (int i = s.i - 3; i <= s.i + 3; ++i)
            for (int j = s.j - 3; j <= s.j + 3; ++j) wet[i][j] = false;
    for (const River& r : plan.rivers)
        for (const Point& f : r.fords)
            for (int i = 1; i <= kColumns; ++i)
                for (int j = 1; j <= kRows; ++j)
                    if (distance2(middle({i, j}), f) < square(34)) wet[i][j] = false;
}

Mask lay_water(const Plan& plan) {
    Mask wet{};
    for (int i = 1; i <= kColumns; ++i)
        for (int j = 1; j <= kRows; ++j) {
            const Point c = middle({i, j});
            for (const Lake& l : plan.lakes) {
                const int64_t e = square(c.x - l.x) * 65536 / square(l.rx) +
                                  square(c.y - l.y) * 65536 / square(l.ry);
                if (e <
                    65536 + value_noise(c.x * 65536 / 25, c.y * 65536 / 25, plan.noise_seed + 11) *
                                35 / 100)
                    wet[i][j] = true;
            }
            for (const River& r : plan.rivers)
                for (size_t k = 0; k + 1 < r.course.size(); ++k)
                    if (segment_distance2(c, r.course[k], r.course[k + 1]) < square(19))
                        wet[i][j] = true;
        }
    join_diagonals(wet);
    keep_dry(wet, plan);
    join_diagonals(wet);
    keep_dry(wet, plan);
    // Land no tank reaches (an island, a pocket behind the water) becomes water too.
    std::array<std::array<bool, kRows + 2>, kColumns + 2> seen{};
    std::deque<Cell> queue{kStartCells[0]};
    seen[1][1] = true;
    while (!queue.empty()) {
        const Cell c = queue.front();
        queue.pop_front();
        const Cell next[] = {{c.i + 1, c.j}, {c.i - 1, c.j}, {c.i, c.j + 1}, {c.i, c.j - 1}};
        for (const Cell& n : next)
            if (n.i >= 1 && n.i <= kColumns && n.j >= 1 && n.j <= kRows && !seen[n.i][n.j] &&
                !wet[n.i][n.j]) {
                seen[n.i][n.j] = true;
                queue.push_back(n);
            }
    }
    for (int i = 1; i <= kColumns; ++i)
        for (int j = 1; j <= kRows; ++j)
            if (!seen[i][j]) wet[i][j] = true;
    return wet;
}

// Three passes of a running mean over the points, in x and in y: close to a Gaussian blur.
void blur(std::vector<int32_t>& field, std::initializer_list<int> radii) {
    std::vector<int32_t> line(size_t(std::max(kPointsX, kPointsY)));
    for (const int r : radii) {
        for (int pass = 0; pass < 2; ++pass) {
            const int n = pass == 0 ? kPointsX : kPointsY, lines = pass == 0 ? kPointsY : kPointsX;
            for (int l = 0; l < lines; ++l) {
                auto at = [&](int k) -> int32_t& {
                    k = std::clamp(k, 0, n - 1);
                    return pass == 0 ? field[size_t(l * kPointsX + k)]
                                     : field[size_t(k * kPointsX + l)];
                };
                int64_t sum = 0;
                for (int k = -r; k <= r; ++k) sum += at(k);
                for (int k = 0; k < n; ++k) {
                    line[size_t(k)] = int32_t(sum / (2 * r + 1));
                    sum += at(k + r + 1) - at(k - r);
                }
                for (int k = 0; k < n; ++k) at(k) = line[size_t(k)];
            }
        }
    }
}

// 65536 where a point lies in water, half that on a cell side between water and land.
std::vector<int32_t> water_points(const Mask& wet) {
    std::vector<int32_t> field(size_t(kPointsX * kPointsY));
    auto cell_wet = [&](int x, int y) {
        const int i = std::clamp(x / kCell + 1, 1, kColumns),
                  j = std::clamp(y / kCell + 1, 1, kRows);
        return wet[i][j] ? 1 : 0;
    };
    for (int py = 0; py < kPointsY; ++py)
        for (int px = 0; px < kPointsX; ++px) {
            const int x = px * kStep, y = py * kStep;
            const int n =
                cell_wet(x - 1, y - 1) + cell_wet(x, y - 1) + cell_wet(x - 1, y) + cell_wet(x, y);
            field[size_t(py * kPointsX + px)] = n * 16384;
        }
    return field;
}

// The ground before the summits, in levels times 256.
int32_t rolling_ground(const Plan& plan, Point p) {
    int64_t h =
        plan.base + int64_t(4 * kLevel) * fractal_noise(p.x, p.y, 180, 4, plan.noise_seed) / 65536 +
        int64_t(3 * kLevel / 2) * fractal_noise(p.x, p.y, 60, 2, plan.noise_seed + 5) / 65536;
    for (const Bump& b : plan.hills)
        h += b.amplitude * bell(distance2(p, {b.x, b.y}), square(b.radius)) / 65536;
    for (const auto& [a, b] : plan.ridges)
        h += 5 * kLevel * bell(segment_distance2(p, a, b), square(52)) / 65536;
    return int32_t(h);
}

// A summit's hill: (1 - d^2/r^2)^3 over six cells, 0 to 65536.
int64_t summit_shape(Point p, Cell s) {
    const int64_t b = bell(distance2(p, middle(s)), square(6 * kCell));
    return (b * int64_t(isqrt(uint64_t(b) << 16))) >> 16;
}

// The ground at a point: rolling country, the summits' hills, gentle homes, banks above the
// water (whose ground the rules count as level 14).
int32_t ground(const Plan& plan, Point p, int32_t rolling, int32_t nearness) {
    int64_t h = rolling;
    for (size_t k = 0; k < 5; ++k) h += plan.boost[k] * summit_shape(p, kSummitCells[k]) / 65536;
    for (const Cell& s : kStartCells) {
        const int64_t w = bell(distance2(p, middle(s)), square(4 * kCell));
        h -= w * std::max<int64_t>(0, h - 5 * kLevel) / 65536;
    }
    h = std::max<int64_t>(h, kLevel);
    const int64_t w = smoothstep(int64_t(nearness) * 5);
    h = (h * (65536 - w) + int64_t(17 * kLevel) * w) / 65536;
    return int32_t(std::clamp<int64_t>(h, kLevel, kHighest * kLevel));
}

Landform shape(uint32_t number, int attempt) {
    Draws draws((uint64_t(number) << 8) ^ uint64_t(attempt) ^ 0x42726f6e74616cull);
    // The last attempts leave out the water, which always gives a sound battlefield.
    Plan plan = draw_plan(draws, attempt < 12);
    const Mask wet = lay_water(plan);

    Landform land;
    land.wet = water_points(wet);
    land.near = land.wet;
    blur(land.wet, {1, 1, 1});
    blur(land.near, {6, 6, 6});
    land.height.resize(size_t(kPointsX * kPointsY));

    std::vector<int32_t> rolling(land.height.size());
    for (int py = 0; py < kPointsY; ++py)
        for (int px = 0; px < kPointsX; ++px)
            rolling[size_t(py * kPointsX + px)] = rolling_ground(plan, {px * kStep, py * kStep});
    auto index = [](Cell c) { return size_t((4 * c.j - 2) * kPointsX + 4 * c.i - 2); };
    // Raise each summit until its cell's middle stands at its planned level.
    for (int pass = 0; pass < 5; ++pass)
        for (size_t k = 0; k < 5; ++k) {
            const Cell s = kSummitCells[k];
            const size_t n = index(s);
            const int32_t now = ground(plan, middle(s), rolling[n], land.near[n]);
            plan.boost[k] += plan.summit_levels[k] * kLevel - now;
        }
    for (int py = 0; py < kPointsY; ++py)
        for (int px = 0; px < kPointsX; ++px) {
            const size_t n = size_t(py * kPointsX + px);
            land.height[n] = ground(plan, {px * kStep, py * kStep}, rolling[n], land.near[n]);
        }

    Grid& g = land.grid;
    for (int i = 1; i <= kColumns; ++i)
        for (int j = 1; j <= kRows; ++j)
            g[size_t(i)][size_t(j)] =
                wet[i][j] ? int16_t(kWater)
                          : int16_t((land.height[index({i, j})] + kLevel / 2) / kLevel);
    // The summits stand above everything around them.
    for (const Cell& s : kSummitCells) {
        const int top = g[size_t(s.i)][size_t(s.j)];
        for (int i = std::max(1, s.i - 2); i <= std::min(kColumns, s.i + 2); ++i)
            for (int j = std::max(1, s.j - 2); j <= std::min(kRows, s.j + 2); ++j)
                if ((i != s.i || j != s.j) && g[size_t(i)][size_t(j)] != kWater &&
                    g[size_t(i)][size_t(j)] >= top)
                    g[size_t(i)][size_t(j)] = int16_t(top - 1);
    }
    // A depot drawn on a low cell stands one cell down and right: keep the bank above water
    // high enough that no depot lands in it.
    for (int cx = 2; cx <= 59; ++cx)
        for (int cy = 2; cy <= 39; ++cy)
            if (g[size_t(cx + 1)][size_t(cy + 1)] == kWater && g[size_t(cx)][size_t(cy)] < 15)
                g[size_t(cx)][size_t(cy)] = 15;
    return land;
}

}  // namespace

Landform make_landform(uint32_t number) {
    for (int attempt = 0;; ++attempt) {
        Landform land = shape(number, attempt);
        if (attempt >= 15 || (terrain_faults(land.grid).empty() && depot_faults(land.grid).empty()))
            return land;
    }
}

Grid generate_grid(uint32_t number) {
    return make_landform(number).grid;
}

Battlefield generate_battlefield(uint32_t number) {
    const Landform land = make_landform(number);
    Battlefield field;
    field.number = number;
    field.grid = land.grid;
    field.tiles = paint_tiles(land);
    return field;
}

}  // namespace landscape
