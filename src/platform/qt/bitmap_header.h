// bitmap_header.h: the check a picture file passes before the Qt platform decodes it. Plain
// C++, so it can be exercised without a display.
#pragma once

#include <cstdint>
#include <string>

namespace qtplatform {

// The little-endian numbers of a bitmap's headers.
inline uint32_t le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline unsigned le16(const unsigned char* p) {
    return unsigned(p[0]) | unsigned(p[1]) << 8;
}

// Picture files are untrusted: true when the header describes a bitmap of at most 4096 x 4096
// whose pixel rows all lie inside the file.
bool sane_bitmap(const std::string& file);
// The same check of a bitmap file's bytes in memory.
bool sane_bitmap_bytes(const std::string& bytes);
// The check itself: the first `got` bytes (up to 54) of a file of `file_size` bytes.
bool sane_bitmap_header(const unsigned char* head, size_t got, uint64_t file_size);

}  // namespace qtplatform
