// landscape.h: a new battlefield from a number (stand-in until the generator arrives).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace landscape {

struct Battlefield {
    std::array<std::array<int16_t, 41>, 61> levels{};  // [i][j], cell (i, j), 1-based
    std::array<std::string, 18> tiles;                 // 1..16 map tiles, 17 the overview
};

Battlefield generate_battlefield(uint32_t number);
uint64_t battlefield_check(const Battlefield& b);

}  // namespace landscape
