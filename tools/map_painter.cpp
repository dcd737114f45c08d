// map_painter.cpp: paints the battlefield from the landscape and writes it as 8-bit tiles.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "bmp_file.h"
#include "noise.h"
#include "terrain.h"

namespace gendata {

namespace {

// Four by four tiles of 300 x 200. Twenty pixels make one unit of the landscape's coordinates, so
// the map spans 60 by 40 units.
constexpr int kMapW = 1200, kMapH = 800;

struct Color3 {
    double r = 0, g = 0, b = 0;
};

// A `t` of 0 gives `a`, 1 gives `b`. It is not clamped here, so callers keep it in range.
Color3 mix(Color3 a, Color3 b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Color3 scale(Color3 c, double f) {
    return {c.r * f, c.g * f, c.b * f};
}

// Height tints: lowland greens, dry grass, brown hills, grey rock, snow on the highest tops.
Color3 height_tint(double level) {
    struct Stop {
        double level;
        Color3 color;
    };
    static const Stop stops[] = {
        {0, {70, 118, 60}},    {4, {90, 136, 66}},    {8, {122, 154, 76}},   {12, {158, 168, 92}},
        {16, {186, 174, 110}}, {20, {186, 152, 100}}, {25, {166, 124, 82}},  {30, {140, 108, 86}},
        {34, {150, 140, 132}}, {37, {196, 194, 192}}, {40, {250, 250, 252}}, {99, {250, 250, 252}},
    };
    // The search starts at the second stop so that a stop below exists. Level 6 lies halfway
    // between the stops 4 and 8 and gives (106, 145, 71); a level below 0 is clamped to the first
    // colour.
    for (size_t k = 1; k < std::size(stops); ++k)
        if (level <= stops[k].level) {
            const double t = (level - stops[k - 1].level) / (stops[k].level - stops[k - 1].level);
            return mix(stops[k - 1].color, stops[k].color, std::clamp(t, 0.0, 1.0));
        }
    return stops[0].color;
}

// Woods on the lower slopes: round crowns lit from the north-west, each with its shadow.
Color3 with_trees(Color3 ground, int x, int y, double level, double wet) {
    // No trees on higher ground, nor near the water, where the sand and the shore line are painted
    // later.
    if (level > 17 || wet > 0.3) return ground;
    constexpr int kSpacing = 7;
    const int gx = x / kSpacing, gy = y / kSpacing;
    // The first pass only collects shadows, the second looks for a crown and returns at once when
    // it finds one. So a crown hides any shadow on its pixel, and overlapping shadows darken the
    // ground just once.
    double shadow = 1;
    for (int pass = 0; pass < 2; ++pass)
        for (int cy = gy - 1; cy <= gy + 1; ++cy)
            for (int cx = gx - 1; cx <= gx + 1; ++cx) {
                // One possible tree per cell, moved about by hashes of the cell's numbers alone,
                // so neighbouring pixels agree on where it stands. The cells around the pixel's
                // own are searched too, since crowns and shadows reach across cell borders.
                const double tx = (cx + 0.2 + 0.6 * hash_unit(cx, cy, 51)) * kSpacing;
                const double ty = (cy + 0.2 + 0.6 * hash_unit(cx, cy, 52)) * kSpacing;
                const double density = fractal_noise(tx / 90.0, ty / 90.0, 3, 53) * 1.6 - 0.35 -
                                       std::max(0.0, level - 12) * 0.08;
                if (hash_unit(cx, cy, 54) > density) continue;
                const double radius = 2.6 + 1.2 * hash_unit(cx, cy, 55);
                if (pass == 0) {
                    // The shadow is the crown's circle moved 1.6 pixels right and down, away from
                    // the light.
                    if (std::hypot(x + 0.5 - tx - 1.6, y + 0.5 - ty - 1.6) < radius) shadow = 0.72;
                    continue;
                }
                const double dx = x + 0.5 - tx, dy = y + 0.5 - ty, d = std::hypot(dx, dy);
                if (d >= radius) continue;
                // Towards the upper left dx + dy is negative and the crown gets brighter: a sum of
                // minus one radius gives 1.16.
                const double lit = std::clamp(1.0 - 0.16 * (dx + dy) / radius, 0.75, 1.25);
                const Color3 crown{ground.r * 0.55, ground.g * 0.72 + 8, ground.b * 0.5};
                return scale(crown, lit * (1 - 0.15 * d / radius));
            }
    return scale(ground, shadow);
}

// The whole battlefield in true colour, one pixel per map unit.
std::vector<Color3> paint_battlefield(const Landscape& land) {
    // One extra pixel on every side, so that the differences between neighbours below also work at
    // the map's edge. Pixel (0, 0) is therefore at index gw + 1 = 1203.
    const int gw = kMapW + 2, gh = kMapH + 2;
    std::vector<double> h(size_t(gw * gh)), relief(size_t(gw * gh)), wet(size_t(gw * gh));
    for (int y = -1; y <= kMapH; ++y)
        for (int x = -1; x <= kMapW; ++x) {
            const double u = (x + 0.5) / 20, v = (y + 0.5) / 20;
            const size_t k = size_t((y + 1) * gw + (x + 1));
            h[k] = land.height(u, v);
            // The roughened height serves the shading only; tint and contour lines use the plain
            // height, or the lines would fray.
            relief[k] = h[k] + 0.45 * fractal_noise(u * 1.6, v * 1.6, 3, 7);
            wet[k] = land.wetness(u, v);
        }
    // The light comes from the upper left and above; `ln` is the length of its vector.
    const double lx = -1, ly = -1, lz = 1.4, ln = std::sqrt(lx * lx + ly * ly + lz * lz);

    std::vector<Color3> image(size_t(kMapW * kMapH));
    for (int y = 0; y < kMapH; ++y)
        for (int x = 0; x < kMapW; ++x) {
            const size_t k = size_t((y + 1) * gw + (x + 1));
            const double u = (x + 0.5) / 20, v = (y + 0.5) / 20;
            const double gx = (h[k + 1] - h[k - 1]) / 2, gy = (h[k + gw] - h[k - gw]) / 2;
            const double sx = (relief[k + 1] - relief[k - 1]) * 1.7;
            const double sy = (relief[k + gw] - relief[k - gw]) * 1.7;
            // Cosine of the angle between the light and the surface normal (-sx, -sy, 1). Level
            // ground gives lz / ln, about 0.70, which the next step subtracts so that flat land
            // keeps a shade of exactly 1.
            const double nl = (-sx * lx - sy * ly + lz) / (std::sqrt(sx * sx + sy * sy + 1) * ln);
            const double shade = std::clamp(1 + 1.1 * (nl - lz / ln), 0.55, 1.3);

            const double level = h[k];
            const double grain = fractal_noise(x / 3.0, y / 3.0, 2, 21);
            const double patches = fractal_noise(x / 40.0, y / 40.0, 3, 23);
            Color3 land_color = height_tint(level + 1.2 * patches);
            const double rough = level > 28 ? 0.07 : 0.035;
            land_color = scale(land_color, 1 + rough * grain);

            // Contour lines every five levels, a little stronger every ten.
            const double slope = std::hypot(gx, gy) + 1e-6;
            // The height difference to the nearest multiple of five, divided by the slope, is
            // roughly the distance to the line in pixels, so lines keep their width on steep and
            // gentle ground. Level 10.2 with slope 0.4 gives 0.04 * 5 / 0.4 = 0.5: drawn, and as a
            // stronger line since 2 is even.
            const double c = level / 5, dist = std::abs(c - std::round(c)) * 5 / slope;
            if (dist < 0.7 && level > 2.5) {
                const bool major = int(std::lround(c)) % 2 == 0;
                land_color = scale(land_color, 1 - (major ? 0.16 : 0.09) * (1 - dist / 0.7));
            }
            land_color = scale(land_color, shade);
            land_color = with_trees(land_color, x, y, level, wet[k]);

            const double w = wet[k];
            // Noise shifts the wetness at which water begins, which makes the shore irregular. The
            // sand below fades in over the last 0.16 before this value.
            const double threshold = 0.5 + 0.1 * fractal_noise(x / 26.0, y / 26.0, 2, 31);
            Color3 out;
            if (w <= threshold) {
                // Sand along the shore, then the land.
                const double sand = smoothstep01((w - (threshold - 0.16)) / 0.16);
                out = mix(land_color, scale(Color3{214, 200, 146}, 0.9 + 0.1 * shade), sand * 0.85);
            } else {
                const double deep =
                    std::clamp((w - threshold) * 1.5 + (land.depth(u, v) - 0.4) * 1.2, 0.0, 1.0);
                Color3 water = mix(Color3{96, 160, 192}, Color3{28, 72, 138}, deep);
                // The noise is stretched more in x than in y, so the ripples lie lengthwise across
                // the picture.
                const double ripple = value_noise(x / 7.0, y / 2.2, 41);
                water = scale(water, 1 + 0.035 * ripple);
                out = water;
            }
            // A dark line marks the water's edge.
            const double wg = std::hypot(wet[k + 1] - wet[k - 1], wet[k + gw] - wet[k - gw]) / 2;
            // Distance to the shore in pixels, found as for the contour lines. The absolute value
            // lets the line darken both the land and the water side.
            const double edge = std::abs(w - threshold) / (wg + 1e-6);
            if (edge < 0.9) out = mix(out, Color3{40, 70, 90}, 0.45 * (1 - edge / 0.9));
            image[size_t(y * kMapW + x)] = out;
        }
    return image;
}

// The colours every 8-bit display needs for the game's own drawing, first in the table.
const Rgb kFixedColors[] = {
    {0, 0, 0},     {255, 255, 255}, {192, 192, 192}, {128, 128, 128}, {92, 92, 92},
    {255, 0, 0},   {192, 0, 0},     {0, 0, 200},     {0, 0, 255},     {0, 255, 0},
    {255, 255, 0}, {70, 70, 20},    {220, 220, 220},
};

// Median cut over a 5-bit histogram: the map's own colours fill the rest of the table.
ColorTable build_color_table(const std::vector<Color3>& image) {
    // `key` packs five bits each of red, green and blue. The sums keep the full 8-bit values, so a
    // box's average is finer than the histogram's steps.
    struct Bin {
        int key;
        double count, r, g, b;
    };
    std::vector<Bin> bins(32768);
    for (int k = 0; k < 32768; ++k) bins[size_t(k)] = {k, 0, 0, 0, 0};
    for (const Color3& c : image) {
        // Shading can push a channel above 255, which would spill into the neighbouring bits of
        // the key. (200, 100, 50) becomes 25, 12, 6 and lands in bin 25990.
        const int r = std::clamp(int(c.r), 0, 255), g = std::clamp(int(c.g), 0, 255),
                  b = std::clamp(int(c.b), 0, 255);
        Bin& bin = bins[size_t(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3))];
        bin.count += 1;
        bin.r += r;
        bin.g += g;
        bin.b += b;
    }
    std::vector<Bin> used;
    for (const Bin& b : bins)
        if (b.count > 0) used.push_back(b);

    auto channel = [](const Bin& b, int ch) { return (b.key >> (10 - 5 * ch)) & 31; };
    // A half-open range of `used`. The boxes divide `used` among themselves without overlap, so
    // sorting inside one leaves the others intact.
    struct Box {
        size_t begin, end;
    };
    std::vector<Box> boxes{{0, used.size()}};
    // Thirteen fixed colours leave 243 entries for the map.
    const size_t wanted = 256 - std::size(kFixedColors);
    while (boxes.size() < wanted) {
        // Split the box with the most pixels times the widest spread.
        double best_score = -1;
        size_t best = 0;
        int best_channel = 0;
        for (size_t n = 0; n < boxes.size(); ++n) {
            if (boxes[n].end - boxes[n].begin < 2) continue;
            double count = 0;
            for (size_t k = boxes[n].begin; k < boxes[n].end; ++k) count += used[k].count;
            for (int ch = 0; ch < 3; ++ch) {
                int lo = 31, hi = 0;
                for (size_t k = boxes[n].begin; k < boxes[n].end; ++k) {
                    lo = std::min(lo, channel(used[k], ch));
                    hi = std::max(hi, channel(used[k], ch));
                }
                // The root damps the pixel count: 10000 pixels with spread 4 score 400, 900 pixels
                // with spread 20 score 600 and are split first.
                const double score = std::sqrt(count) * (hi - lo);
                if (score > best_score) {
                    best_score = score;
                    best = n;
                    best_channel = ch;
                }
            }
        }
        // Different bins differ in some channel, so this is reached only when every box is down to
        // one bin. The unused entries are then filled with white.
        if (best_score <= 0) break;
        Box box = boxes[best];
        std::sort(used.begin() + long(box.begin), used.begin() + long(box.end),
                  [&](const Bin& a, const Bin& b) {
                      const int ca = channel(a, best_channel), cb = channel(b, best_channel);
                      // The key settles ties, because std::sort may leave equal elements in any
                      // order and the table must come out the same on every run.
                      return ca != cb ? ca < cb : a.key < b.key;
                  });
        double total = 0, half = 0;
        for (size_t k = box.begin; k < box.end; ++k) total += used[k].count;
        size_t split = box.begin + 1;
        // Cuts after the bin that reaches half the pixels: counts 5, 1, 1, 1 are cut after the
        // first. The loop ends one bin early, so both halves keep at least one bin and the
        // averages below never divide by zero.
        for (size_t k = box.begin; k + 1 < box.end; ++k) {
            half += used[k].count;
            split = k + 1;
            if (half >= total / 2) break;
        }
        boxes[best] = {box.begin, split};
        boxes.push_back({split, box.end});
    }

    ColorTable table{};
    size_t n = 0;
    for (const Rgb& c : kFixedColors) table[n++] = c;
    for (const Box& box : boxes) {
        double count = 0, r = 0, g = 0, b = 0;
        for (size_t k = box.begin; k < box.end; ++k) {
            count += used[k].count;
            r += used[k].r;
            g += used[k].g;
            b += used[k].b;
        }
        table[n++] = {uint8_t(std::lround(r / count)), uint8_t(std::lround(g / count)),
                      uint8_t(std::lround(b / count))};
    }
    while (n < 256) table[n++] = {255, 255, 255};
    return table;
}

// Floyd-Steinberg error diffusion onto the shared colour table.
IndexedPicture dither(const std::vector<Color3>& image, int w, int h, const ColorTable& table) {
    // A copy, because the errors are added to pixels still to be visited; the caller needs the
    // true colours again for the overview.
    std::vector<Color3> work = image;
    IndexedPicture out{w, h, std::vector<uint8_t>(size_t(w * h))};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Color3 c = work[size_t(y * w + x)];
            int best = 0;
            double best_d = 1e18;
            // The search skips the fixed colours, so map pixels use only the entries from 13 on.
            for (int k = int(std::size(kFixedColors)); k < 256; ++k) {
                const double dr = c.r - table[size_t(k)].r, dg = c.g - table[size_t(k)].g,
                             db = c.b - table[size_t(k)].b;
                // Green differences weigh most and blue least. On a tie the lower index stays.
                const double d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
                if (d < best_d) {
                    best_d = d;
                    best = k;
                }
            }
            out.pixels[size_t(y * w + x)] = uint8_t(best);
            const Color3 e{c.r - table[size_t(best)].r, c.g - table[size_t(best)].g,
                           c.b - table[size_t(best)].b};
            auto spread = [&](int dx, int dy, double f) {
                const int nx = x + dx, ny = y + dy;
                // `dy` is never negative, so the top needs no check. Shares that fall outside the
                // picture are lost.
                if (nx < 0 || nx >= w || ny >= h) return;
                Color3& t = work[size_t(ny * w + nx)];
                t = {t.r + e.r * f, t.g + e.g * f, t.b + e.b * f};
            };
            // The four shares add up to the whole error, and all go to pixels not yet visited: an
            // error of 16 is passed on as 7, 3, 5 and 1.
            spread(1, 0, 7.0 / 16);
            spread(-1, 1, 3.0 / 16);
            spread(0, 1, 5.0 / 16);
            spread(1, 1, 1.0 / 16);
        }
    return out;
}

}  // namespace

// Called by the generator: sixteen tiles of 300 x 200 and the overview at one fifth.
bool write_map_pictures(const std::string& folder, const Landscape& land) {
    const std::vector<Color3> image = paint_battlefield(land);
    const ColorTable table = build_color_table(image);
    // The map is dithered in one piece before it is cut, so the error runs on across tile borders
    // and no seams show.
    const IndexedPicture map = dither(image, kMapW, kMapH, table);
    bool ok = true;
    for (int n = 1; n <= 16; ++n) {
        // Tiles are numbered by rows from the top left: number 6 starts at (300, 200).
        const int ox = 300 * ((n - 1) % 4), oy = 200 * ((n - 1) / 4);
        IndexedPicture tile{300, 200, std::vector<uint8_t>(300 * 200)};
        for (int y = 0; y < 200; ++y)
            std::copy_n(map.pixels.begin() + long((oy + y) * kMapW + ox), 300,
                        tile.pixels.begin() + long(y * 300));
        // A failed write does not end the loop; the remaining files are still tried and the result
        // stays false.
        ok &= write_bmp8(folder + "/karte" + std::to_string(n) + ".bmp", tile, table);
    }
    // Each overview pixel averages a 5 x 5 block of the true-colour image, not of the dithered
    // map, whose dots would blur the colours.
    std::vector<Color3> small(240 * 160);
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 240; ++x) {
            Color3 sum;
            for (int dy = 0; dy < 5; ++dy)
                for (int dx = 0; dx < 5; ++dx) {
                    const Color3 c = image[size_t((5 * y + dy) * kMapW + 5 * x + dx)];
                    sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
                }
            small[size_t(y * 240 + x)] = scale(sum, 1.0 / 25);
        }
    // Dithered afresh at its own size, but with the tiles' table, so all seventeen files carry the
    // same colours.
    ok &= write_bmp8(folder + "/karte17.bmp", dither(small, 240, 160, table), table);
    return ok;
}

}  // namespace gendata
