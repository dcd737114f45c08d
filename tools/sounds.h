// sounds.h: the gun report and the explosion, synthesised.
#pragma once

#include <string>

namespace gendata {

bool write_sounds(const std::string& folder);

}  // namespace gendata
