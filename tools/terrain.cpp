#include "terrain.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "noise.h"

namespace gendata {

namespace {

struct Hill {
    double u, v, amplitude, radius;
};

struct Lake {
    double u, v, ru, rv;
};

struct Point2 {
    double u, v;
};

// The summits' heights in levels; summit 4 is the roof of the battlefield.
constexpr std::array<double, 5> kSummitLevels = {34, 37, 35, 39, 33};

// Lesser hills between the summits, so the whole country rolls.
const Hill kHills[] = {
    {6, 6, 9, 3.5},    {21, 7, 10, 4},   {39, 34, 11, 4}, {55, 24, 9, 3.2}, {8, 33, 8, 3.5},
    {46, 19, 10, 3.5}, {34, 36, 8, 3.2}, {55, 5, 7, 3},   {16, 12, 7, 3},   {51, 36, 8, 3.5},
    {24, 17, 6, 2.5},  {41, 15, 8, 3},   {5, 24, 6, 3},   {13, 27, 6, 2.5},
};

const Lake kLakes[] = {
    {20.5, 24.5, 3.3, 2.4},  // the big lake west of the middle
    {42.5, 26.5, 3.6, 2.3},  // the eastern lake
    {6.5, 8.5, 2.5, 1.6},    // a tarn in the western hills
    {40.5, 8.0, 2.6, 1.6},   // the northern lake
    {53.5, 17.0, 2.1, 1.3},  // a pond below the eastern summit
};

// Rivers run from a lake to the map edge, so they never cut the country in two.
const std::vector<std::vector<Point2>> kRivers = {
    {{20.5, 26.0}, {19.0, 29.5}, {21.5, 32.5}, {20.0, 36.0}, {22.0, 38.5}, {22.5, 41.0}},
    {{45.0, 27.0}, {48.5, 29.0}, {52.5, 31.5}, {56.0, 33.5}, {58.5, 35.5}, {61.0, 36.0}},
};

double distance_to_segment(Point2 p, Point2 a, Point2 b) {
    const double du = b.u - a.u, dv = b.v - a.v;
    double t = ((p.u - a.u) * du + (p.v - a.v) * dv) / (du * du + dv * dv);
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.u - a.u - t * du, p.v - a.v - t * dv);
}

double hill(double u, double v, double cu, double cv, double radius) {
    const double d = std::hypot(u - cu, v - cv) / radius;
    return std::exp(-std::pow(d, 1.5));
}

}  // namespace

// Called once by the generator: lays out the water, then the hills around it.
Landscape::Landscape() {
    for (int i = 1; i <= kColumns; ++i)
        for (int j = 1; j <= kRows; ++j) {
            const Point2 c{i - 0.5, j - 0.5};
            bool wet = false;
            for (const Lake& l : kLakes) {
                const double du = (c.u - l.u) / l.ru, dv = (c.v - l.v) / l.rv;
                if (du * du + dv * dv < 1 + 0.35 * value_noise(c.u * 0.8, c.v * 0.8, 11))
                    wet = true;
            }
            for (const auto& river : kRivers)
                for (size_t k = 0; k + 1 < river.size(); ++k)
                    if (distance_to_segment(c, river[k], river[k + 1]) < 0.95) wet = true;
            wet_[i][j] = wet;
        }
    // Water runs only through cell sides: a diagonal step gets a cell of water beside it.
    for (int i = 1; i < kColumns; ++i)
        for (int j = 1; j < kRows; ++j) {
            if (wet_[i][j] && wet_[i + 1][j + 1] && !wet_[i + 1][j] && !wet_[i][j + 1])
                wet_[i + 1][j] = true;
            if (wet_[i + 1][j] && wet_[i][j + 1] && !wet_[i][j] && !wet_[i + 1][j + 1])
                wet_[i][j] = true;
        }
    for (int i = 1; i <= kColumns; ++i)
        for (int j = 1; j <= kRows; ++j)
            if (wet_[i][j]) water_cells_.push_back({i, j});

    // Raise each summit until its cell centre stands at its planned level.
    for (int k = 0; k < 5; ++k) summit_boost_[size_t(k)] = kSummitLevels[size_t(k)];
    for (int pass = 0; pass < 4; ++pass)
        for (int k = 0; k < 5; ++k) {
            const CellPos s = kSummitCells[size_t(k)];
            summit_boost_[size_t(k)] += kSummitLevels[size_t(k)] - height(s.i - 0.5, s.j - 0.5);
        }

    for (int i = 1; i <= kColumns; ++i)
        for (int j = 1; j <= kRows; ++j)
            terrain_.level[i][j] =
                wet_[i][j] ? kWater : std::clamp(int(std::lround(height(i - 0.5, j - 0.5))), 0, 40);
}

// The ground before the water carves its valleys.
double Landscape::dry_height(double u, double v) const {
    double h = 7 + 4 * fractal_noise(u / 9, v / 9, 4, 3) + 1.5 * fractal_noise(u / 3, v / 3, 2, 5);
    for (const Hill& hl : kHills) h += hl.amplitude * hill(u, v, hl.u, hl.v, hl.radius);
    // A ridge joins the two middle summits.
    h += 5 * std::exp(-std::pow(distance_to_segment({u, v}, {29.5, 11.5}, {33.5, 18.5}) / 2.6, 2));
    for (int k = 0; k < 5; ++k) {
        const CellPos s = kSummitCells[size_t(k)];
        h += summit_boost_[size_t(k)] * hill(u, v, s.i - 0.5, s.j - 0.5, 4.2);
    }
    // The homes lie in gentle country, so a new tank can drive out cheaply.
    for (const CellPos& s : kStartCells) {
        const double d = std::hypot(u - (s.i - 0.5), v - (s.j - 0.5));
        const double w = std::exp(-(d / 3.0) * (d / 3.0));
        h -= w * std::max(0.0, h - 5);
    }
    return std::max(h, 0.5);
}

// How close a point lies to water: 0.5 on a long straight shore, near 1 amid a lake.
double Landscape::water_nearness(double u, double v) const {
    constexpr double sigma = 1.6, reach = 4 * sigma;
    double sum = 0;
    for (const CellPos& c : water_cells_) {
        const double du = u - (c.i - 0.5), dv = v - (c.j - 0.5);
        if (std::abs(du) > reach || std::abs(dv) > reach) continue;
        sum += std::exp(-(du * du + dv * dv) / (2 * sigma * sigma));
    }
    return std::min(1.0, sum / (2 * 3.14159265358979 * sigma * sigma));
}

double Landscape::height(double u, double v) const {
    const double dry = dry_height(u, v);
    // The ground sinks smoothly towards every shore.
    const double w = smoothstep01(water_nearness(u, v) / 0.5);
    return std::max(0.0, dry * (1 - w) + 1.5 * w);
}

// The water mask smoothed over about half a cell; the map edge continues its outer cells.
double Landscape::wetness(double u, double v) const {
    constexpr double sigma = 0.5;
    const int ci = int(std::floor(u)) + 1, cj = int(std::floor(v)) + 1;
    double sum = 0, weight = 0;
    for (int i = ci - 2; i <= ci + 2; ++i)
        for (int j = cj - 2; j <= cj + 2; ++j) {
            const double du = u - (i - 0.5), dv = v - (j - 0.5);
            const double g = std::exp(-(du * du + dv * dv) / (2 * sigma * sigma));
            weight += g;
            if (wet_[size_t(std::clamp(i, 1, kColumns))][size_t(std::clamp(j, 1, kRows))]) sum += g;
        }
    return sum / weight;
}

double Landscape::depth(double u, double v) const {
    return water_nearness(u, v);
}

// Called by the generator before it writes anything: the game's own checks.
std::vector<std::string> terrain_faults(const Terrain& t) {
    landscape::Grid grid{};
    for (int i = 1; i <= kColumns; ++i)
        for (int j = 1; j <= kRows; ++j) grid[size_t(i)][size_t(j)] = int16_t(t.level[i][j]);
    return landscape::terrain_faults(grid);
}

// The file lists each map column's 40 cells from top to bottom, one number a line.
bool write_terrain_file(const std::string& path, const Terrain& t) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (int i = 1; i <= kColumns; ++i)
        for (int j = 1; j <= kRows; ++j) out << t.level[i][j] << "\r\n";
    return bool(out);
}

}  // namespace gendata
