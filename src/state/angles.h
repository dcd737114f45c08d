// angles.h: the one value of pi and the turn from a compass bearing to the screen, which the
// flight and the wind rose share.
#pragma once

namespace state {

inline constexpr double kPi = 3.14159265358979323846;

// A compass bearing in tenths of a degree as a screen angle in tenths: cosine points east,
// sine south.
inline double screen_angle(double bearing) {
    const double theta = bearing - 900;
    return theta < 0 ? theta + 3600 : theta;
}

}  // namespace state
