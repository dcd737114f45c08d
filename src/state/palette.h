// palette.h: colours as the game and its pictures name them.
#pragma once

#include <array>

namespace state {

struct Color {
    int r = 0, g = 0, b = 0;
    bool operator==(const Color&) const = default;
};

// A picture file's colour table.
using Palette = std::array<Color, 256>;

}  // namespace state
