/*
 * Builds a battlefield from one number: a round hill on ground of level 6, with cells of 99
 * scattered far from it, and then 8-bit pictures whose pixel values are the levels of the cells
 * they show.
 */
#include "landscape/landscape.h"

namespace landscape {

namespace {
void put32(std::string& s, size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) s[at + k] = char(v >> (8 * k));
}

std::string bmp8(int w, int h, const std::array<std::array<int16_t, 41>, 61>& levels, int x0,
                 int y0, int scale) {
    // Bitmap rows fill up to a multiple of four bytes: 299 pixels would take 300.
    const int row = (w + 3) / 4 * 4;
    std::string s(54 + 1024 + size_t(row) * h, '\0');
    s[0] = 'B';
    s[1] = 'M';
    put32(s, 2, uint32_t(s.size()));
    put32(s, 10, 54 + 1024);
    put32(s, 14, 40);
    put32(s, 18, uint32_t(w));
    put32(s, 22, uint32_t(h));
    s[26] = 1;
    s[28] = 8;
    for (int k = 0; k < 256; ++k) {
        s[54 + 4 * k] = char(k == 99 ? 200 : 40);
        s[55 + 4 * k] = char(k == 99 ? 80 : 60 + 4 * (k % 48));
        s[56 + 4 * k] = char(k == 99 ? 20 : 30 + 3 * (k % 48));
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int mx = x0 + x * scale, my = y0 + y * scale;
            // Rows are stored from the bottom, so y = 0 goes last. Map units become 1-based cells:
            // mx = 1199 gives 60.
            s[54 + 1024 + size_t(h - 1 - y) * row + x] = char(levels[mx / 20 + 1][my / 20 + 1]);
        }
    return s;
}
}  // namespace

Battlefield generate_battlefield(uint32_t number) {
    Battlefield b;
    uint32_t r = number * 2654435761u + 12345u;
    const int hx = int(r % 50) + 5, hy = int((r >> 8) % 30) + 5;
    for (int i = 1; i <= 60; ++i)
        for (int j = 1; j <= 40; ++j) {
            const int d = (i - hx) * (i - hx) + (j - hy) * (j - hy);
            // Three cells across and two down from the middle, d = 13 gives level 17.
            b.levels[i][j] = int16_t(d < 16 ? 30 - d : d > 600 && (i + j) % 7 == 0 ? 99 : 6);
        }
    for (int n = 1; n <= 16; ++n)
        b.tiles[n] = bmp8(300, 200, b.levels, (n - 1) % 4 * 300, (n - 1) / 4 * 200, 1);
    b.tiles[17] = bmp8(240, 160, b.levels, 0, 0, 5);
    return b;
}

// FNV-1a over levels, then pictures; splitting each level low byte first makes the result
// independent of the machine's byte order.
uint64_t battlefield_check(const Battlefield& b) {
    uint64_t h = 0xCBF29CE484222325ull;
    auto add = [&](unsigned char c) { h = (h ^ c) * 0x100000001B3ull; };
    for (const auto& column : b.levels)
        for (int16_t v : column) {
            add(uint8_t(v));
            add(uint8_t(uint16_t(v) >> 8));
        }
    for (const std::string& t : b.tiles)
        for (char c : t) add(uint8_t(c));
    return h;
}

}  // namespace landscape
