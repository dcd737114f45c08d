// The header check before a picture is decoded, on hand-made files.
#include "platform/qt/bitmap_header.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Writes the low byte first, as BMP fields are stored. The vector must already reach at + 3, since
// nothing here makes it grow.
void put32(Bytes& b, size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) b[at + k] = static_cast<unsigned char>(v >> (8 * k));
}

// A 4 x 1 picture of 8 bits with a colour table of 256 entries: 14 + 40 + 1024 + 4 bytes.
Bytes small_bitmap() {
    // Four pixels of one byte fill a row of exactly 4 bytes, so no padding is needed. The pixels
    // start at 1078 and the file has 1082 bytes.
    Bytes b(14 + 40 + 1024 + 4, 0);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, static_cast<uint32_t>(b.size()));
    put32(b, 10, 14 + 40 + 1024);
    put32(b, 14, 40);
    put32(b, 18, 4);
    put32(b, 22, 1);
    b[26] = 1;
    b[28] = 8;
    return b;
}

class BitmapHeader : public ::testing::Test {
  protected:
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("brontal-bitmap-" + std::to_string(::getpid()));
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // The same file is overwritten on each call; the temporary stream closes it before the check
    // reads it.
    bool sane(const Bytes& b) {
        const std::string file = (dir / "picture.bmp").string();
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
        return qtplatform::sane_bitmap(file);
    }
};

TEST_F(BitmapHeader, InfoHeaderMustEndBeforeThePixels) {
    ASSERT_TRUE(sane(small_bitmap()));
    // The info header starts at byte 14 and the pixels at 1078, so 1064 is the largest size that
    // fits and 1065 ends one byte too far. In 32 bits 0xFFFFFFF6 + 14 wraps to 4, which would look
    // small enough.
    const struct {
        const char* name;
        uint32_t header_size;
        bool sane;
    } cases[] = {
        {"the usual 40", 40, true},
        {"up to the pixels", 14 + 40 + 1024 - 14, true},
        {"one byte into the pixels", 14 + 40 + 1024 - 13, false},
        {"size that wraps round past 4 GB", 0xFFFFFFF6u, false},
        {"largest size", 0xFFFFFFFFu, false},
    };
    for (const auto& c : cases) {
        // A new copy for each case, so that the header size is the only field that differs from
        // the accepted picture.
        Bytes b = small_bitmap();
        put32(b, 14, c.header_size);
        EXPECT_EQ(sane(b), c.sane) << c.name;
    }
}

}  // namespace
