// summits.h: summits, home base and depots.
#pragma once

#include <string>

namespace terrain {

void summit_arrival();

void home_base_step();

void depot_step(const std::string& point_class);

}  // namespace terrain
