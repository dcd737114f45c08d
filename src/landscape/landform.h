// landform.h: the ground a battlefield is painted from, in whole numbers only, so every
// computer draws the same battlefield from the same number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "landscape/battlefield.h"

namespace landscape {

// The ground is known at points every 5 map units, 241 x 161 of them; point (4i - 2, 4j - 2)
// is the middle of cell (i, j).
constexpr int kStep = 5, kPointsX = 1200 / kStep + 1, kPointsY = 800 / kStep + 1;

struct Landform {
    Grid grid{};
    std::vector<int32_t> height;  // levels times 256
    std::vector<int32_t> wet;     // how much a point belongs to the water, 0 to 65536
    std::vector<int32_t> near;    // the same spread over a few cells: nearness to water
};

Landform make_landform(uint32_t number);

// The pictures of a landform: karte1 to karte17 as the bytes of 8-bit BMP files.
std::array<std::string, 17> paint_tiles(const Landform& land);

// The file header and BITMAPINFOHEADER of a Windows bitmap whose pixel rows (row_bytes each)
// follow a colour table of table_entries colours.
std::string bmp_header(int width, int height, int bits, uint32_t row_bytes, uint32_t table_entries);

// --- Whole-number helpers shared by the generator and the painter ---------------------------

// A well-mixed 32-bit hash of a lattice point.
inline uint32_t hash3(int32_t x, int32_t y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 0x8da6b343u ^ uint32_t(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h;
}

// 0 to 65535 for a lattice point.
inline int32_t hash_unit(int32_t x, int32_t y, uint32_t seed) {
    return int32_t(hash3(x, y, seed) >> 16);
}

// The smooth step 6t^5 - 15t^4 + 10t^3 on 0..65536.
inline int64_t fade(int64_t t) {
    const int64_t t3 = (((t * t) >> 16) * t) >> 16;
    const int64_t inner = ((((t * 6) - 15 * 65536) * t) >> 16) + 10 * 65536;
    return (t3 * inner) >> 16;
}

// Value noise about -65535..65535 at (x, y) in lattice units times 65536.
inline int32_t value_noise(int64_t x, int64_t y, uint32_t seed) {
    const int32_t ix = int32_t(x >> 16), iy = int32_t(y >> 16);
    const int64_t sx = fade(x & 0xffff), sy = fade(y & 0xffff);
    const int64_t a = hash_unit(ix, iy, seed), b = hash_unit(ix + 1, iy, seed);
    const int64_t c = hash_unit(ix, iy + 1, seed), d = hash_unit(ix + 1, iy + 1, seed);
    const int64_t top = a + (((b - a) * sx) >> 16), bottom = c + (((d - c) * sx) >> 16);
    return int32_t(2 * (top + (((bottom - top) * sy) >> 16)) - 65535);
}

// Octaves of value noise at map point (x, y) with the first octave `period` map units wide;
// about -65535..65535.
inline int32_t fractal_noise(int64_t x, int64_t y, int64_t period, int octaves, uint32_t seed) {
    int64_t u = x * 65536 / period, v = y * 65536 / period;
    int64_t sum = 0, norm = 0;
    for (int k = 0; k < octaves; ++k) {
        sum += int64_t(value_noise(u, v, seed + uint32_t(k) * 101u)) >> k;
        norm += 65536 >> k;
        u = u * 2 + 17 * 6553;
        v = v * 2 + 5 * 6553;
    }
    return int32_t(sum * 65536 / norm);
}

// The smooth step 3t^2 - 2t^3 on 0..65536, clamped.
inline int64_t smoothstep(int64_t t) {
    t = t < 0 ? 0 : (t > 65536 ? 65536 : t);
    return (((t * t) >> 16) * (3 * 65536 - 2 * t)) >> 16;
}

// The largest whole number whose square is at most v.
inline uint64_t isqrt(uint64_t v) {
    uint64_t r = 0, bit = uint64_t(1) << 62;
    while (bit > v) bit >>= 2;
    while (bit) {
        if (v >= r + bit) {
            v -= r + bit;
            r = (r >> 1) + bit;
        } else {
            r >>= 1;
        }
        bit >>= 2;
    }
    return r;
}

}  // namespace landscape
