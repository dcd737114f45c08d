// painter.cpp: paints a battlefield's tiles from its ground (height tints, hill shading, woods,
// shores and water) onto the shared colour table, in whole numbers only.
#include <algorithm>
#include <mutex>

#include "landscape/battlefield.h"
#include "landscape/landform.h"

namespace landscape {

namespace {

constexpr int kMapW = 1200, kMapH = 800;
constexpr int kFixedColors = 13;  // the game's own drawing colours open the table
// One in the fixed-point fractions used below: 32768 stands for a half.
constexpr int kOne = 65536;

int64_t square_of(int64_t v) {
    return v * v;
}

// A colour in sixteenths of a step per channel.
struct Color {
    // 255 is held as 4080. Values may leave 0 to 4080 on the way, since nothing clamps them until
    // dither looks up a colour.
    int32_t r = 0, g = 0, b = 0;
};

Color rgb(int r, int g, int b) {
    return {r * 16, g * 16, b * 16};
}

// a + (b - a) * t, t of 65536.
Color mix(Color a, Color b, int64_t t) {
    // The 64-bit t makes the products 64-bit too. It is not clamped here, so callers have to keep
    // it within 0 to 65536.
    return {int32_t(a.r + (b.r - a.r) * t / kOne), int32_t(a.g + (b.g - a.g) * t / kOne),
            int32_t(a.b + (b.b - a.b) * t / kOne)};
}

// c * f / 256.
Color scale(Color c, int64_t f) {
    // Factors above 256 brighten, so a channel can rise past 4080 here.
    return {int32_t(c.r * f / 256), int32_t(c.g * f / 256), int32_t(c.b * f / 256)};
}

// Height tints: lowland greens, dry grass, brown hills, grey rock, snow on the highest tops.
Color height_tint(int64_t level256) {
    // Blends the two stops around the level. Level 10 (2560) lies halfway between the stops at 8
    // and 12, so t is 32768 and the tint 140, 161, 84.
    struct Stop {
        int level;
        int r, g, b;
    };
    // The levels must rise strictly: the search takes the first stop at or above the level, and
    // the gap between two stops is a divisor.
    static const Stop stops[] = {
        {0, 70, 118, 60},    {4, 90, 136, 66},    {8, 122, 154, 76},   {12, 158, 168, 92},
        {16, 186, 174, 110}, {20, 186, 152, 100}, {25, 166, 124, 82},  {30, 140, 108, 86},
        {34, 150, 140, 132}, {37, 196, 194, 192}, {40, 250, 250, 252},
    };
    // The noise that paint_battlefield adds to the level can take the lowest ground below zero.
    if (level256 <= 0) return rgb(stops[0].r, stops[0].g, stops[0].b);
    for (size_t k = 1; k < std::size(stops); ++k)
        if (level256 <= stops[k].level * 256) {
            const Stop& a = stops[k - 1];
            const Stop& b = stops[k];
            const int64_t t = (level256 - a.level * 256) * kOne / ((b.level - a.level) * 256);
            return mix(rgb(a.r, a.g, a.b), rgb(b.r, b.g, b.b), t);
        }
    const Stop& last = stops[std::size(stops) - 1];
    return rgb(last.r, last.g, last.b);
}

// The nearest colour of the table (leaving out the game's own) for every 5-bit colour cube.
const std::vector<uint8_t>& nearest_colors() {
    // Filled on first use, under call_once so that threads arriving together do not fill it twice;
    // after that it is only read.
    static std::vector<uint8_t> cube;
    static std::once_flag once;
    std::call_once(once, [] {
        cube.resize(32768);
        for (int k = 0; k < 32768; ++k) {
            // Each channel is taken at the middle of its eight-step range: 0 stands for 4 and 31
            // for 252. The packing, red in the top bits, must match the index that dither builds.
            const int r = ((k >> 10) & 31) * 8 + 4, g = ((k >> 5) & 31) * 8 + 4,
                      b = (k & 31) * 8 + 4;
            // Starting past the game's own colours keeps their indices out of the painted
            // pictures.
            int best = kFixedColors;
            int64_t best_d = INT64_MAX;
            for (int n = kFixedColors; n < 256; ++n) {
                const Rgb& c = kMapColors[size_t(n)];
                const int64_t d =
                    3 * square_of(r - c.r) + 4 * square_of(g - c.g) + 2 * square_of(b - c.b);
                // The weights make green differences count most and blue least, roughly as the eye
                // does. On a tie the lower index stays.
                if (d < best_d) {
                    best_d = d;
                    best = n;
                }
            }
            cube[size_t(k)] = uint8_t(best);
        }
    });
    return cube;
}

// A point field read at the middle of a pixel: the points left and right (or above and below)
// and the right one's weight in tenths.
struct Between {
    int k = 0, w = 0;
};

Between between(int pixel) {
    // Pixel 7 has its middle at 7.5 map units, halfway between the points at 5 and 10: k = 1, w =
    // 5. The last pixel, 1199, gives k = 239, so k + 1 is still a point of the field.
    return {pixel / kStep, 2 * (pixel % kStep) + 1};
}

int32_t read(const std::vector<int32_t>& f, Between bx, Between by) {
    // Bilinear: the weights of the four points sum to 100, hence the division at the end. It also
    // reads the next column and the next row, so bx and by must come from pixels inside the map.
    const size_t n = size_t(by.k * kPointsX + bx.k);
    const int64_t top = int64_t(f[n]) * (10 - bx.w) + int64_t(f[n + 1]) * bx.w;
    const int64_t bottom =
        int64_t(f[n + kPointsX]) * (10 - bx.w) + int64_t(f[n + kPointsX + 1]) * bx.w;
    return int32_t((top * (10 - by.w) + bottom * by.w) / 100);
}

// What the painter needs at every point besides the landform's own fields.
struct PointFields {
    std::vector<int32_t> shade;     // light on the slope, 256 for flat ground
    std::vector<int32_t> slope;     // levels per map unit times 4096
    std::vector<int32_t> patches;   // slow noise that varies the tints
    std::vector<int32_t> shore;     // where the water's edge lies: 0.5 of 65536, give or take
    std::vector<int32_t> wet_rise;  // how fast the wetness changes, of 65536 per map unit
};

PointFields point_fields(const Landform& land, uint32_t seed) {
    const size_t n = size_t(kPointsX * kPointsY);
    PointFields f;
    f.shade.resize(n);
    f.slope.resize(n);
    f.patches.resize(n);
    f.shore.resize(n);
    f.wet_rise.resize(n);
    std::vector<int32_t> relief(n);
    for (int py = 0; py < kPointsY; ++py)
        for (int px = 0; px < kPointsX; ++px) {
            const size_t k = size_t(py * kPointsX + px);
            const int x = px * kStep, y = py * kStep;
            // The added roughness, less than half a level (115 of 256), goes into the shading
            // alone; slope and contour lines use the landform's own height.
            relief[k] = land.height[k] +
                        int32_t(int64_t(115) * fractal_noise(x, y, 25, 2, seed + 7) / kOne);
            f.patches[k] = fractal_noise(x, y, 40, 3, seed + 23);
            // The edge wanders between about 26214 and 39322, so shores do not follow the blurred
            // cell sides exactly.
            f.shore[k] =
                32768 + int32_t(int64_t(6554) * fractal_noise(x, y, 26, 2, seed + 31) / kOne);
        }
    // A second pass, because the differences need the relief of the points to the right and below,
    // which must be finished first.
    for (int py = 0; py < kPointsY; ++py)
        for (int px = 0; px < kPointsX; ++px) {
            const size_t k = size_t(py * kPointsX + px);
            // At the map's border a point stands in for its own missing neighbour, which keeps the
            // indices inside the fields.
            const size_t l = size_t(py * kPointsX + std::max(px - 1, 0)),
                         r = size_t(py * kPointsX + std::min(px + 1, kPointsX - 1)),
                         u = size_t(std::max(py - 1, 0) * kPointsX + px),
                         d = size_t(std::min(py + 1, kPointsY - 1) * kPointsX + px);
            // The slope of the relief, lit from the north-west.
            const int64_t sx = int64_t(relief[r] - relief[l]) * 34 / 100,
                          sy = int64_t(relief[d] - relief[u]) * 34 / 100;
            // Length of the surface normal (sx, sy, 256). The 65536 is 256 squared and keeps the
            // divisor below from being zero.
            const int64_t norm = int64_t(isqrt(uint64_t(sx * sx + sy * sy + 65536)));
            // Cosine between the normal and a light direction of (1, 1, 1.4), in 256ths: 358 is
            // 1.4 * 256 and 199 the direction's length times 100. Ground rising to the right and
            // downwards faces the light and comes out brighter.
            const int64_t lit = (sx + sy + 358) * 256 * 100 / (norm * 199);
            // Flat ground has norm 256 and lit 179, which gives 255, practically unchanged. The
            // clamp holds the light between about 0.55 and 1.3.
            f.shade[k] = int32_t(std::clamp<int64_t>(256 + 110 * (lit - 180) / 100, 141, 333));
            // One level (256) across the ten map units between the neighbours gives 256 * 16 / 10
            // = 409, a tenth of 4096.
            const int64_t gx = int64_t(land.height[r] - land.height[l]) * 16 / (2 * kStep),
                          gy = int64_t(land.height[d] - land.height[u]) * 16 / (2 * kStep);
            f.slope[k] = int32_t(isqrt(uint64_t(gx * gx + gy * gy)));
            const int64_t wx = int64_t(land.wet[r] - land.wet[l]) / (2 * kStep),
                          wy = int64_t(land.wet[d] - land.wet[u]) / (2 * kStep);
            f.wet_rise[k] = int32_t(isqrt(uint64_t(wx * wx + wy * wy)));
        }
    return f;
}

// Trees on a grid of 7 map units, at most one a square, with its crown's middle and radius in
// 256ths of a map unit.
constexpr int kSpacing = 7, kTreesX = kMapW / kSpacing + 2, kTreesY = kMapH / kSpacing + 2;

struct Tree {
    bool grows = false;
    int32_t x = 0, y = 0, radius = 0;
};

// Each tree depends only on its square, the seed and the ground beneath it, so the order of
// planting does not matter. Squares without a tree still get a position but keep grows false.
std::vector<Tree> plant_woods(const Landform& land, uint32_t seed) {
    std::vector<Tree> trees(size_t(kTreesX * kTreesY));
    for (int cy = 0; cy < kTreesY; ++cy)
        for (int cx = 0; cx < kTreesX; ++cx) {
            Tree& t = trees[size_t(cy * kTreesX + cx)];
            // The middle stays between 0.2 and 0.8 of the square, so trees look scattered without
            // leaving their square; with_trees relies on that when it searches only nearby
            // squares.
            t.x = (cx * 256 + 51 + 154 * hash_unit(cx, cy, seed + 51) / kOne) * kSpacing;
            t.y = (cy * 256 + 51 + 154 * hash_unit(cx, cy, seed + 52) / kOne) * kSpacing;
            // 666 to 972, or about 2.6 to 3.8 map units.
            t.radius = 666 + 307 * hash_unit(cx, cy, seed + 55) / kOne;
            // The last squares reach past the map's edge. Only the place where the ground is read
            // is pulled back; the tree itself stays outside, and its crown can still reach in.
            const int px = std::min(t.x / 256, kMapW - 1), py = std::min(t.y / 256, kMapH - 1);
            const Between bx = between(px), by = between(py);
            const int64_t level = read(land.height, bx, by);
            // No trees above level 17 or where the wetness exceeds 0.3 (19661), which is below the
            // lowest shore threshold.
            if (level > 17 * 256 || read(land.wet, bx, by) > 19661) continue;
            // Up to level 12, noise of 32768 gives 52428 - 22938 = 29490, so about 45 of 100 such
            // squares grow a tree. At level 17 another 25600 comes off, leaving about 6 in 100. A
            // negative density grows none.
            const int64_t density =
                int64_t(fractal_noise(t.x / 256, t.y / 256, 90, 3, seed + 53)) * 16 / 10 - 22938 -
                std::max<int64_t>(0, level - 12 * 256) * 20;
            t.grows = hash_unit(cx, cy, seed + 54) < density;
        }
    return trees;
}

// Woods on the lower slopes: round crowns lit from the north-west, each with its shadow.
Color with_trees(Color ground, int x, int y, const std::vector<Tree>& trees) {
    const int gx = x / kSpacing, gy = y / kSpacing;
    const int32_t px = x * 256 + 128, py = y * 256 + 128;
    bool shadow = false;
    // One square to each side is enough: a crown reaches less than 4 map units and its shadow 1.6
    // further, while trees two squares away are over 8 units off. The grid has spare squares at
    // the right and bottom, so gx + 1 and gy + 1 stay inside it.
    for (int cy = std::max(gy - 1, 0); cy <= gy + 1; ++cy)
        for (int cx = std::max(gx - 1, 0); cx <= gx + 1; ++cx) {
            const Tree& t = trees[size_t(cy * kTreesX + cx)];
            if (!t.grows) continue;
            const int64_t r2 = square_of(t.radius);
            const int64_t dx = px - t.x, dy = py - t.y, d2 = dx * dx + dy * dy;
            // The first crown found decides the pixel, so a shadow falls on the ground but not on
            // another crown.
            if (d2 < r2) {
                // Left and above the middle dx + dy is negative, which brightens that side. The
                // fade then darkens towards the rim, down to about 219 of 256.
                const int64_t lit = std::clamp<int64_t>(256 - 41 * (dx + dy) / t.radius, 192, 320);
                const int64_t fade_out = 256 - 38 * d2 / r2;
                // Mixed from the ground's colour, so that woods keep its tint and slope shading.
                const Color crown{ground.r * 55 / 100, ground.g * 72 / 100 + 8 * 16, ground.b / 2};
                return scale(crown, lit * fade_out / 256);
            }
            // The shadow is the crown's own disc moved 410 / 256 = 1.6 map units right and down,
            // away from the light.
            if (square_of(dx - 410) + square_of(dy - 410) < r2) shadow = true;
        }
    return shadow ? scale(ground, 184) : ground;
}

// The whole battlefield in true colour, one pixel per map unit.
std::vector<Color> paint_battlefield(const Landform& land, uint32_t seed) {
    // Fields and trees must be complete before the first pixel, which interpolates between points
    // and looks into neighbouring squares. Each pixel is then layered: tint, grain, contour, slope
    // light, woods, and last sand or water and the edge line.
    const PointFields f = point_fields(land, seed);
    const std::vector<Tree> trees = plant_woods(land, seed);
    std::vector<Color> image(size_t(kMapW * kMapH));
    std::vector<Between> columns(kMapW);
    for (int x = 0; x < kMapW; ++x) columns[size_t(x)] = between(x);
    for (int y = 0; y < kMapH; ++y) {
        const Between by = between(y);
        for (int x = 0; x < kMapW; ++x) {
            const Between bx = columns[size_t(x)];
            const int64_t level = read(land.height, bx, by);
            const int64_t shade = read(f.shade, bx, by);
            const int64_t grain =
                value_noise(int64_t(x) * kOne / 3, int64_t(y) * kOne / 3, seed + 21);
            // The patches move the tint by up to 1.2 levels but leave the level itself alone, so
            // contour lines stay true to the ground.
            Color land_color = height_tint(level + 307 * int64_t(read(f.patches, bx, by)) / kOne);
            land_color = scale(land_color, 256 + (level > 28 * 256 ? 18 : 9) * grain / kOne);

            // Contour lines every five levels, a little stronger every ten.
            const int64_t m = level % 1280, off = std::min(m, 1280 - m);
            // Height difference over slope gives the distance to the contour in 256ths of a map
            // unit, so lines keep their width on steep and gentle ground. With slope 409, off = 10
            // gives 100, inside the line; off = 32 gives 320, outside. The 1 guards against
            // division by zero on flat ground.
            const int64_t dist = off * 16 * 256 / std::max<int64_t>(read(f.slope, bx, by), 1);
            // 179 is 0.7 of a map unit. Below level 2.5 (640) the nearest multiple of five is
            // zero, which gets no line.
            if (dist < 179 && level > 640) {
                // Rounds to the nearest five levels and asks whether that count is even: level 20
                // gives 4, a stronger line, and level 15 gives 3.
                const bool major = (level + 640) / 1280 % 2 == 0;
                land_color = scale(land_color, 256 - (major ? 41 : 23) * (179 - dist) / 179);
            }
            land_color = scale(land_color, shade);
            const int64_t w = read(land.wet, bx, by);
            // The limits of plant_woods again, this time for the pixel: a crown may reach past the
            // ground its tree was planted on, and is cut off here.
            if (level <= 17 * 256 && w <= 19661) land_color = with_trees(land_color, x, y, trees);

            const int64_t threshold = read(f.shore, bx, by);
            Color out;
            if (w <= threshold) {
                // Sand along the shore, then the land.
                const int64_t sand = smoothstep((w - (threshold - 10486)) * kOne / 10486);
                // Slope light counts only about a tenth as much on sand as on land: shade 141
                // gives 244, shade 333 gives 263.
                out = mix(land_color, scale(rgb(214, 200, 146), 230 + 26 * shade / 256),
                          sand * 85 / 100);
            } else {
                // Wetness past the edge and the wider spread nearness both add depth, so narrow
                // water stays paler than the middle of a broad lake. With w = 65536, threshold
                // 32768 and near 26214 the result is 49152, three quarters of the way to the dark
                // blue.
                const int64_t deep = std::clamp<int64_t>(
                    (w - threshold) * 3 / 2 + (read(land.near, bx, by) - 26214) * 6 / 5, 0, kOne);
                const Color water = mix(rgb(96, 160, 192), rgb(28, 72, 138), deep);
                // Noise cells 7 units wide and 2.2 high stretch the ripples sideways.
                const int64_t ripple =
                    value_noise(int64_t(x) * kOne / 7, int64_t(y) * kOne * 10 / 22, seed + 41);
                out = scale(water, 256 + 9 * ripple / kOne);
            }
            // A dark line marks the water's edge.
            const int64_t edge =
                std::abs(w - threshold) * 256 / std::max<int64_t>(read(f.wet_rise, bx, by), 1);
            // The edge distance is in 256ths of a map unit, so the line reaches 0.9 units to both
            // sides, strongest (0.45) on the edge itself.
            if (edge < 230) out = mix(out, rgb(40, 70, 90), 29491 * (230 - edge) / 230);
            image[size_t(y * kMapW + x)] = out;
        }
    }
    return image;
}

// Floyd-Steinberg error diffusion onto the shared colour table.
std::vector<uint8_t> dither(const std::vector<Color>& image, int w, int h) {
    const std::vector<uint8_t>& cube = nearest_colors();
    std::vector<uint8_t> out(size_t(w * h));
    // One spare entry at each end lets errors run off the sides without bounds checks; pixel x has
    // its error at x + 1.
    std::vector<Color> here(size_t(w + 2)), below(size_t(w + 2));
    for (int y = 0; y < h; ++y) {
        // After the swap this row still holds errors already used up, which would otherwise be
        // added a second time.
        std::fill(below.begin(), below.end(), Color{});
        for (int x = 0; x < w; ++x) {
            const Color p = image[size_t(y * w + x)], e0 = here[size_t(x + 1)];
            const Color c{p.r + e0.r, p.g + e0.g, p.b + e0.b};
            // Only the lookup is clamped. The error below is taken from the unclamped colour, so
            // what lies out of range is passed on too.
            auto bits = [](int32_t v) { return std::clamp(v / 16, 0, 255) >> 3; };
            const uint8_t best = cube[size_t((bits(c.r) << 10) | (bits(c.g) << 5) | bits(c.b))];
            out[size_t(y * w + x)] = best;
            const Rgb& t = kMapColors[best];
            const Color e{c.r - t.r * 16, c.g - t.g * 16, c.b - t.b * 16};
            auto spread = [&](Color& to, int f) {
                to.r += e.r * f / 16;
                to.g += e.g * f / 16;
                to.b += e.b * f / 16;
            };
            // The shares add up to 16: an error of 32 gives 14 to the right, then 6, 10 and 2 to
            // the row below from left to right.
            spread(here[size_t(x + 2)], 7);
            spread(below[size_t(x)], 3);
            spread(below[size_t(x + 1)], 5);
            spread(below[size_t(x + 2)], 1);
        }
        std::swap(here, below);
    }
    return out;
}

// An 8-bit Windows bitmap with the shared colour table, rows from the bottom, as the shipped
// map's files are written.
std::string bmp8(const std::vector<uint8_t>& pixels, int w, int h, int x0, int y0, int stride) {
    // Padding to four bytes; the widths of 300 and 240 used here need none.
    const uint32_t row_bytes = (uint32_t(w) + 3) & ~3u, offset = 54 + 1024;
    const uint32_t image_bytes = row_bytes * uint32_t(h);
    std::string out = bmp_header(w, h, 8, row_bytes, 256);
    out.reserve(offset + image_bytes);
    for (const Rgb& c : kMapColors) {
        // A bitmap's colour table holds blue, green, red and a zero byte.
        out.push_back(char(c.b));
        out.push_back(char(c.g));
        out.push_back(char(c.r));
        out.push_back(0);
    }
    for (int y = h - 1; y >= 0; --y) {
        // x0 and y0 pick a window out of a larger picture whose rows are stride pixels long; the
        // window must lie wholly inside it.
        const uint8_t* row = pixels.data() + size_t(y0 + y) * size_t(stride) + size_t(x0);
        out.append(reinterpret_cast<const char*>(row), size_t(w));
        out.append(row_bytes - uint32_t(w), '\0');
    }
    return out;
}

}  // namespace

std::string bmp_header(int width, int height, int bits, uint32_t row_bytes,
                       uint32_t table_entries) {
    // 54 is the 14-byte file header plus the 40-byte info header; with 256 colours the pixels
    // start at 1078.
    const uint32_t offset = 54 + 4 * table_entries, image_bytes = row_bytes * uint32_t(height);
    std::string out = "BM";
    // Written byte by byte, low byte first, as the format wants whatever the machine's own order.
    auto put16 = [&](uint32_t v) {
        out.push_back(char(v & 0xff));
        out.push_back(char((v >> 8) & 0xff));
    };
    auto put32 = [&](uint32_t v) {
        put16(v & 0xffff);
        put16(v >> 16);
    };
    put32(offset + image_bytes);
    put32(0);
    put32(offset);
    put32(40);
    put32(uint32_t(width));
    put32(uint32_t(height));
    put16(1);
    put16(uint32_t(bits));
    put32(0);  // no compression
    put32(image_bytes);
    put32(2835);  // 72 dots per inch
    put32(2835);
    put32(table_entries);
    put32(table_entries);
    return out;
}

// Called by generate_battlefield: sixteen tiles of 300 x 200 and the overview at one fifth.
std::array<std::string, 17> paint_tiles(const Landform& land) {
    // The painter's noise hangs on the finished grid alone, so equal grids get the same seed. The
    // mask keeps the value within a positive int32_t.
    const uint32_t seed = hash3(int32_t(grid_check(land.grid) & 0x7fffffff), 17, 3);
    const std::vector<Color> image = paint_battlefield(land, seed);
    // Dithered whole and cut afterwards, so the error runs on across tile borders and shows no
    // seams.
    const std::vector<uint8_t> map = dither(image, kMapW, kMapH);
    std::array<std::string, 17> tiles;
    // Row by row, four to a row: tile 6 starts at 300, 200.
    for (int n = 1; n <= 16; ++n)
        tiles[size_t(n - 1)] = bmp8(map, 300, 200, 300 * ((n - 1) % 4), 200 * ((n - 1) / 4), kMapW);
    // Averages 5 x 5 pixels of the true colours and dithers anew, since shrinking the dithered map
    // would blur its pattern into colours outside the table.
    std::vector<Color> small(240 * 160);
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 240; ++x) {
            Color sum;
            for (int dy = 0; dy < 5; ++dy)
                for (int dx = 0; dx < 5; ++dx) {
                    const Color c = image[size_t((5 * y + dy) * kMapW + 5 * x + dx)];
                    sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
                }
            small[size_t(y * 240 + x)] = {sum.r / 25, sum.g / 25, sum.b / 25};
        }
    tiles[16] = bmp8(dither(small, 240, 160), 240, 160, 0, 0, 240);
    return tiles;
}

// Carries the grid's check value on through the picture bytes with FNV-1a steps, so a change to
// the painting changes the value even when the grid is the same. The cast to uint8_t matters
// because char may be signed.
uint64_t battlefield_check(const Battlefield& field) {
    uint64_t h = grid_check(field.grid);
    for (const std::string& tile : field.tiles)
        for (const char c : tile) {
            h ^= uint8_t(c);
            h *= 0x100000001b3ull;
        }
    return h;
}

}  // namespace landscape
