// The platform reads the game's plain bitmaps itself and keeps pictures of 256 colours (the map
// tiles, the overview) at one byte a pixel, drawn through their colour table: every pixel must
// come out as a painter draws the picture Qt reads, converted to true colour, at the edges of
// the target and inside a clip too.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <QPainter>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/qt/qt_services.h"

namespace {

// A plain bitmap of `bpp` bits (8 or 24) with `colours` table entries, stored top row first
// when top_down is set (a negative height); fill writes the pixels of each stored row.
template <class Fill>
std::string write_bmp(const std::string& name, int w, int h, int bpp, int colours, bool top_down,
                      Fill fill) {
    const int row = (w * bpp / 8 + 3) / 4 * 4, offset = 54 + 4 * colours;
    std::vector<unsigned char> b(offset + row * h, 0);
    const std::pair<int, uint32_t> fields[] = {{2, uint32_t(b.size())},
                                               {10, uint32_t(offset)},
                                               {14, 40u},
                                               {18, uint32_t(w)},
                                               {22, top_down ? uint32_t(-h) : uint32_t(h)},
                                               {26, 1u},
                                               {28, uint32_t(bpp)},
                                               {46, uint32_t(colours)}};
    for (auto [at, v] : fields)
        for (int k = 0; k < (at == 26 || at == 28 ? 2 : 4); ++k) b[at + k] = (v >> (8 * k)) & 0xFF;
    b[0] = 'B';
    b[1] = 'M';
    for (int i = 0; i < colours; ++i) {
        b[54 + 4 * i] = static_cast<unsigned char>(i * 7);        // blue
        b[54 + 4 * i + 1] = static_cast<unsigned char>(255 - i);  // green
        b[54 + 4 * i + 2] = static_cast<unsigned char>(i * 3);    // red
    }
    for (int y = 0; y < h; ++y) fill(&b[offset + y * row], y);
    const std::string path = "/tmp/brontal-indexed-" + std::to_string(getpid()) + "-" + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<char*>(b.data()), b.size());
    return path;
}

// An 8-bit picture with a table of `colours` entries whose pixels run through all 256 indexes,
// so indexes beyond a short table are drawn too.
std::string write_indexed_bmp(const std::string& name, int w, int h, int colours,
                              bool top_down = false) {
    return write_bmp(name, w, h, 8, colours, top_down, [w](unsigned char* row, int y) {
        for (int x = 0; x < w; ++x) row[x] = static_cast<unsigned char>(x + 3 * y);
    });
}

// A 24-bit picture whose every pixel has its own colour.
std::string write_true_colour_bmp(const std::string& name, int w, int h, bool top_down) {
    return write_bmp(name, w, h, 24, 0, top_down, [w](unsigned char* row, int y) {
        for (int x = 0; x < w; ++x) {
            row[3 * x] = static_cast<unsigned char>(x * 5);
            row[3 * x + 1] = static_cast<unsigned char>(y * 9);
            row[3 * x + 2] = static_cast<unsigned char>(x + y);
        }
    });
}

class IndexedPicture : public ::testing::Test {
  protected:
    static constexpr int W = 400, H = 300;

    void SetUp() override {
        qt.open_window(ui::kMainWindow, ui::WindowStyle::Main, "Brontal Version 1.02",
                       {0, 0, 630, 400});
        qt.create_offscreen(W, H);
        qt.set_draw_target(ui::kMainWindow);
    }

    // Draws `file` at (x, y), clipped to `clip` when it is not empty, on the platform and with
    // a painter on the picture converted to true colour; every pixel of both must agree.
    void expect_same_pixels(const std::string& file, int x, int y, QRect clip = {}) {
        qt.fill_rect(0, 0, W - 1, H - 1, {255, 255, 255}, {255, 255, 255});
        const int pic = qt.load_picture(file);
        ASSERT_NE(pic, 0) << file;
        if (!clip.isEmpty()) qt.set_clip({clip.x(), clip.y(), clip.width(), clip.height()});
        qt.draw_picture(pic, x, y);
        qt.clear_clip();
        qt.delete_picture(pic);

        QImage expected(W, H, QImage::Format_RGB32);
        expected.fill(Qt::white);
        {
            QPainter p(&expected);
            if (!clip.isEmpty()) p.setClipRect(clip);
            p.drawImage(x, y,
                        QImage(QString::fromStdString(file)).convertToFormat(QImage::Format_RGB32));
        }
        int wrong = 0;
        for (int py = 0; py < H; ++py)
            for (int px = 0; px < W; ++px) {
                const QRgb e = expected.pixel(px, py);
                const ui::Color c = qt.pixel(px, py);
                if (c != ui::Color{qRed(e), qGreen(e), qBlue(e)} && wrong++ < 3)
                    ADD_FAILURE() << file << " at " << x << "," << y << ": pixel " << px << ","
                                  << py;
            }
        EXPECT_EQ(wrong, 0) << file;
    }

    qtplatform::QtServices qt;
};

TEST_F(IndexedPicture, MapTilesDrawTheirExactColours) {
    // The game's own tiles and overview, in the game folder where the tests run.
    for (const char* file : {"karte1.bmp", "karte16.bmp", "karte17.bmp"}) {
        if (access(file, R_OK) != 0) continue;
        expect_same_pixels(file, 10, 20);
        expect_same_pixels(file, -17, -9);          // cut at the left and the top
        expect_same_pixels(file, W - 100, H - 50);  // cut at the right and the bottom
        expect_same_pixels(file, 5, 5, QRect(46, 21, 120, 77));
    }
}

TEST_F(IndexedPicture, ShortColourTablesDrawLikeTheirConversion) {
    for (int colours : {256, 16, 2}) {
        const std::string file =
            write_indexed_bmp(std::to_string(colours) + ".bmp", 37, 23, colours);
        expect_same_pixels(file, 3, 4);
        expect_same_pixels(file, W - 20, -10, QRect(W - 30, 0, 25, 8));
        unlink(file.c_str());
    }
}

TEST_F(IndexedPicture, BitmapsStoredTopDownOrOfOddWidthReadAsQtReadsThem) {
    for (bool top_down : {false, true})
        for (int w : {1, 13, 14, 16}) {
            const std::string tag = std::to_string(w) + (top_down ? "t" : "b");
            const std::string indexed = write_indexed_bmp(tag + "-8.bmp", w, 9, 256, top_down);
            const std::string true_colour = write_true_colour_bmp(tag + "-24.bmp", w, 9, top_down);
            expect_same_pixels(indexed, 2, 3);
            expect_same_pixels(true_colour, 2, 3);
            expect_same_pixels(true_colour, -1, H - 5, QRect(0, H - 4, 6, 4));
            unlink(indexed.c_str());
            unlink(true_colour.c_str());
        }
    // The game's own tanks, symbols and depot.
    for (const char* file : {"panzer1.bmp", "symb1.bmp", "depot.bmp"})
        if (access(file, R_OK) == 0) expect_same_pixels(file, 7, 8);
}

TEST_F(IndexedPicture, AndDrawingOfAnIndexedPictureMasksItsColours) {
    const std::string file = write_indexed_bmp("and.bmp", 20, 10, 256);
    const int pic = qt.load_picture(file);
    ASSERT_NE(pic, 0);
    qt.draw_picture_and(pic, 0, 0, {0x0F, 0xF0, 0x3C});
    const QRgb source =
        QImage(QString::fromStdString(file)).convertToFormat(QImage::Format_RGB32).pixel(5, 2);
    EXPECT_EQ(qt.pixel(5, 2),
              (ui::Color{qRed(source) & 0x0F, qGreen(source) & 0xF0, qBlue(source) & 0x3C}));
    unlink(file.c_str());
}

// A tile is checked whole when it is loaded but read again only when first drawn. A file that
// is damaged or gone by then draws nothing, and a tile once drawn no longer needs its file.
TEST_F(IndexedPicture, TilesAreReadAgainWhenFirstDrawn) {
    const auto white_everywhere = [this] {
        for (int py = 0; py < H; ++py)
            for (int px = 0; px < W; ++px)
                if (qt.pixel(px, py) != ui::Color{255, 255, 255}) return false;
        return true;
    };
    const std::string file = write_indexed_bmp("later.bmp", 37, 23, 256);
    const std::string kept = file + ".kept";
    std::filesystem::copy_file(file, kept);
    const auto restore = [&] {
        std::filesystem::copy_file(kept, file, std::filesystem::copy_options::overwrite_existing);
    };
    enum class Change { Truncated, Removed, OtherSize };
    for (Change change : {Change::Truncated, Change::Removed, Change::OtherSize}) {
        restore();
        qt.fill_rect(0, 0, W - 1, H - 1, {255, 255, 255}, {255, 255, 255});
        const int pic = qt.load_picture(file);
        ASSERT_NE(pic, 0);
        EXPECT_EQ(qt.picture_size(pic).w, 37);
        EXPECT_EQ(qt.picture_size(pic).h, 23);
        if (change == Change::Truncated) std::filesystem::resize_file(file, 600);
        if (change == Change::Removed) std::filesystem::remove(file);
        if (change == Change::OtherSize) write_indexed_bmp("later.bmp", 38, 23, 256);
        qt.draw_picture(pic, 4, 5);
        qt.draw_picture_and(pic, 50, 5, {255, 255, 255});
        EXPECT_TRUE(white_everywhere()) << int(change);
        EXPECT_EQ(qt.picture_size(pic).w, 0) << int(change);
        qt.delete_picture(pic);
    }
    restore();
    const int pic = qt.load_picture(file);
    qt.draw_picture(pic, 4, 5);
    const ui::Color first = qt.pixel(10, 10);
    std::filesystem::remove(file);
    qt.fill_rect(0, 0, W - 1, H - 1, {255, 255, 255}, {255, 255, 255});
    qt.draw_picture(pic, 4, 5);
    EXPECT_EQ(qt.pixel(10, 10), first);
    EXPECT_NE(first, (ui::Color{255, 255, 255}));
    qt.delete_picture(pic);
    std::filesystem::remove(kept);
}

}  // namespace
