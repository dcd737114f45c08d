// pictures.h: the tanks, button symbols, depot, title and notice pictures.
#pragma once

#include <string>

namespace gendata {

bool write_pictures(const std::string& folder);

}  // namespace gendata
