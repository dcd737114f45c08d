// bitmap_header.h: the check a picture file passes before the Qt platform decodes it. Plain
// C++, so it can be exercised without a display.
#pragma once

#include <string>

namespace qtplatform {

// Picture files are untrusted: true when the header describes a bitmap of at most 4096 x 4096
// whose pixel rows all lie inside the file.
bool sane_bitmap(const std::string& file);

}  // namespace qtplatform
