/*
 * Judges a bitmap from its first 54 bytes and its total size without decoding a pixel: the file
 * and in-memory entry points only gather these two, and sane_bitmap_header makes every test.
 */
#include "platform/qt/bitmap_header.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>

namespace qtplatform {

bool sane_bitmap(const std::string& file) {
    std::error_code ec;
    const auto file_size = std::filesystem::file_size(file, ec);
    if (ec) return false;
    std::ifstream in(file, std::ios::binary);
    unsigned char h[54] = {};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    // A short file sets gcount below 54, so the zeros left in h are not taken for header fields.
    return sane_bitmap_header(h, static_cast<size_t>(in.gcount()), file_size);
}

bool sane_bitmap_bytes(const std::string& bytes) {
    unsigned char h[54] = {};
    const size_t n = std::min(bytes.size(), sizeof h);
    std::copy(bytes.begin(), bytes.begin() + std::ptrdiff_t(n), h);
    return sane_bitmap_header(h, n, bytes.size());
}

bool sane_bitmap_header(const unsigned char* h, size_t got, uint64_t file_size) {
    // 26 bytes are the 14 of the file header and the 12 of the smallest info header.
    if (got < 26 || h[0] != 'B' || h[1] != 'M') return false;
    const uint32_t offset = le32(h + 10), header = le32(h + 14);
    int64_t w = 0, ht = 0;
    unsigned bpp = 0, compression = 0;
    if (header == 12) {
        w = le16(h + 18);
        ht = le16(h + 20);
        bpp = le16(h + 24);
    } else if (header >= 40 && got >= 54) {
        w = int32_t(le32(h + 18));
        ht = int32_t(le32(h + 22));
        bpp = le16(h + 28);
        compression = le32(h + 30);
    } else {
        return false;
    }
    // A negative height means rows stored top down; in 64 bits even -2^31 can be negated.
    ht = ht < 0 ? -ht : ht;
    if (w < 1 || w > 4096 || ht < 1 || ht > 4096) return false;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
    // Both headers lie before the pixels; a huge header size must not wrap round.
    if (int64_t(offset) < 14 + int64_t(header) || offset >= file_size) return false;
    if (compression == 0 || compression == 3) {  // uncompressed rows must all be there
        // Rows are padded to 4 bytes: 3 pixels of 24 bits give (72 + 31) / 32 * 4 = 12.
        const int64_t row = (w * bpp + 31) / 32 * 4;
        if (int64_t(offset) + row * ht > int64_t(file_size)) return false;
    }
    return true;
}

}  // namespace qtplatform
