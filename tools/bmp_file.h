// bmp_file.h: writes the game's pictures as Windows bitmap files, byte for byte the same on
// every run.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class QImage;

namespace gendata {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
};
using ColorTable = std::array<Rgb, 256>;

// An 8-bit picture: one colour-table index per pixel, rows from the top.
struct IndexedPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
};

// Map tiles and the overview: 8 bits per pixel, the colour table from byte 54 on.
bool write_bmp8(const std::string& path, const IndexedPicture& picture, const ColorTable& colors);
// Tanks, symbols, depot, title and notices: 24 bits per pixel.
bool write_bmp24(const std::string& path, const QImage& image);

}  // namespace gendata
