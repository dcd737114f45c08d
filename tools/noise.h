// noise.h: the deterministic value noise behind the map's hills, shores and textures.
#pragma once

#include <cmath>
#include <cstdint>

#include "landscape/landform.h"

namespace gendata {

// The game's own hash of a lattice point, the same on every machine.
using landscape::hash3;

// A uniform fraction 0 <= f < 1 for a lattice point.
inline double hash_unit(int32_t x, int32_t y, uint32_t seed) {
    return double(hash3(x, y, seed) >> 8) / double(1u << 24);
}

inline double smoothstep01(double t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return t * t * (3 - 2 * t);
}

// Value noise in -1..1, smooth between lattice points.
inline double value_noise(double x, double y, uint32_t seed) {
    const double fx = std::floor(x), fy = std::floor(y);
    const int32_t ix = int32_t(fx), iy = int32_t(fy);
    const double tx = x - fx, ty = y - fy;
    const double sx = tx * tx * tx * (tx * (tx * 6 - 15) + 10);
    const double sy = ty * ty * ty * (ty * (ty * 6 - 15) + 10);
    const double a = hash_unit(ix, iy, seed), b = hash_unit(ix + 1, iy, seed);
    const double c = hash_unit(ix, iy + 1, seed), d = hash_unit(ix + 1, iy + 1, seed);
    const double top = a + (b - a) * sx, bottom = c + (d - c) * sx;
    return 2 * (top + (bottom - top) * sy) - 1;
}

// Several octaves of value noise, roughly -1..1.
inline double fractal_noise(double x, double y, int octaves, uint32_t seed) {
    double sum = 0, amplitude = 1, norm = 0;
    for (int k = 0; k < octaves; ++k) {
        sum += amplitude * value_noise(x, y, seed + uint32_t(k) * 101u);
        norm += amplitude;
        amplitude *= 0.5;
        x = x * 2.03 + 17.1;
        y = y * 2.03 + 5.7;
    }
    return sum / norm;
}

}  // namespace gendata
