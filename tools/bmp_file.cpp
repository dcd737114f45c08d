/*
 * Builds a whole BMP file in memory (header, colour table for 8-bit pictures, pixel rows) and
 * writes it out in one go. Both writers store the rows bottom to top and pad each to a multiple of
 * four bytes, as the format demands.
 */
#include "bmp_file.h"

#include <QImage>
#include <fstream>

#include "landscape/landform.h"

namespace gendata {

namespace {

// File header and BITMAPINFOHEADER; the pixel rows start after the colour table.
void put_header(std::vector<uint8_t>& out, int w, int h, int bits, uint32_t row_bytes,
                uint32_t table_entries) {
    const std::string head = landscape::bmp_header(w, h, bits, row_bytes, table_entries);
    out.insert(out.end(), head.begin(), head.end());
}

bool save(const std::string& path, const std::vector<uint8_t>& bytes) {
    // If the file can't be opened, the write does nothing and the result is false.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

}  // namespace

// Called for the sixteen map tiles and the overview.
bool write_bmp8(const std::string& path, const IndexedPicture& picture, const ColorTable& colors) {
    // Rounds up to a multiple of four: width 5 gives 8, so three zero bytes end each row.
    const uint32_t row_bytes = (uint32_t(picture.width) + 3) & ~3u;
    std::vector<uint8_t> out;
    put_header(out, picture.width, picture.height, 8, row_bytes, 256);
    // The header announces 256 entries of four bytes; with any other number the pixel rows would
    // not start where readers look for them.
    for (const Rgb& c : colors) {
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        out.push_back(0);
    }
    for (int y = picture.height - 1; y >= 0; --y) {
        const uint8_t* row = picture.pixels.data() + size_t(y) * size_t(picture.width);
        out.insert(out.end(), row, row + picture.width);
        out.resize(out.size() + row_bytes - uint32_t(picture.width), 0);
    }
    return save(path, out);
}

// Called for every true-colour picture.
bool write_bmp24(const std::string& path, const QImage& image) {
    // Ensures one QRgb per pixel, which the cast of the scan lines relies on.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const int w = rgb.width(), h = rgb.height();
    // Width 5 needs 15 bytes, rounded up to 16.
    const uint32_t row_bytes = (uint32_t(w) * 3 + 3) & ~3u;
    std::vector<uint8_t> out;
    put_header(out, w, h, 24, row_bytes, 0);
    for (int y = h - 1; y >= 0; --y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            out.push_back(uint8_t(qBlue(row[x])));
            out.push_back(uint8_t(qGreen(row[x])));
            out.push_back(uint8_t(qRed(row[x])));
        }
        out.resize(out.size() + row_bytes - uint32_t(w) * 3, 0);
    }
    return save(path, out);
}

}  // namespace gendata
