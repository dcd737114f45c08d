// A picture from a bitmap's bytes in memory (a new battlefield's tiles, the set-up's preview)
// passes the checks a file passes and draws exactly as the same bytes read from a file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "landscape/battlefield.h"
#include "platform/qt/qt_services.h"

namespace {

std::string file_bytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void put32(std::string& b, size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) b[at + size_t(k)] = char(v >> (8 * k));
}

class PictureData : public ::testing::Test {
  protected:
    static constexpr int W = 320, H = 220;
    void SetUp() override {
        qt.open_window(ui::kMainWindow, ui::WindowStyle::Main, "Brontal Version 1.02",
                       {0, 0, 630, 400});
        qt.create_offscreen(W, H);
        qt.set_draw_target(ui::kMainWindow);
    }
    // The off-screen picture after drawing `pic` at (3, 4) on white.
    std::vector<ui::Color> drawn(int pic) {
        qt.fill_rect(0, 0, W - 1, H - 1, {255, 255, 255}, {255, 255, 255});
        qt.draw_picture(pic, 3, 4);
        std::vector<ui::Color> px;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) px.push_back(qt.pixel(x, y));
        return px;
    }
    // The colour of pixel (x, y) of a picture, as the platform draws it.
    QRgb drawn_pixel(int pic, int x, int y) {
        qt.draw_picture(pic, -x, -y);
        const ui::Color c = qt.pixel(0, 0);
        return qRgb(c.r, c.g, c.b);
    }
    qtplatform::QtServices qt;
};

// A generated tile and the overview, and Brontal's own tile: from memory as from a file.
TEST_F(PictureData, DrawsAsTheSameBytesFromAFile) {
    const landscape::Battlefield b = landscape::generate_battlefield(4711);
    const std::string path = "/tmp/brontal-picture-data-" + std::to_string(getpid()) + ".bmp";
    struct Case {
        std::string what, bytes;
    };
    std::vector<Case> cases = {{"tile 6 of 4711", b.tiles[5]}, {"overview of 4711", b.tiles[16]}};
    if (access("karte1.bmp", R_OK) == 0) cases.push_back({"karte1.bmp", file_bytes("karte1.bmp")});
    for (const Case& c : cases) {
        std::ofstream(path, std::ios::binary) << c.bytes;
        const int from_file = qt.load_picture(path), from_bytes = qt.load_picture_data(c.bytes);
        ASSERT_NE(from_file, 0) << c.what;
        ASSERT_NE(from_bytes, 0) << c.what;
        EXPECT_EQ(qt.picture_size(from_bytes).w, qt.picture_size(from_file).w) << c.what;
        EXPECT_EQ(qt.picture_size(from_bytes).h, qt.picture_size(from_file).h) << c.what;
        EXPECT_TRUE(drawn(from_bytes) == drawn(from_file)) << c.what;
    }
    unlink(path.c_str());
}

// Bytes that are no sane bitmap give no picture, as such a file gives none.
TEST_F(PictureData, RefusesWhatAFileWouldBeRefusedFor) {
    const std::string good = landscape::generate_battlefield(1).tiles[16];
    ASSERT_NE(qt.load_picture_data(good), 0);
    std::string wide = good, tall = good, cut = good, moved = good, sign = good;
    put32(wide, 18, 5000);
    put32(tall, 22, 0x7fffffff);
    cut.resize(good.size() - 1);
    put32(moved, 10, uint32_t(good.size()));
    sign[0] = 'X';
    const struct {
        const char* what;
        const std::string& bytes;
    } cases[] = {{"empty", std::string()},
                 {"width 5000", wide},
                 {"height 2^31 - 1", tall},
                 {"last byte missing", cut},
                 {"pixels beyond the end", moved},
                 {"no signature", sign},
                 {"header alone", good.substr(0, 54)}};
    for (const auto& c : cases) EXPECT_EQ(qt.load_picture_data(c.bytes), 0) << c.what;
}

// The set-up's preview: a Static control shows the picture, and none again when it is 0.
TEST_F(PictureData, AStaticControlShowsThePicture) {
    constexpr int kDialog = 20;
    qt.create_dialog(kDialog, "Programmfunktionseinstellung", {50, 50, 616, 251}, "Times New Roman",
                     13);
    qt.add_control(kDialog, ui::ControlClass::Static, "", 114, 0, {366, 76, 240, 160});
    const int pic = qt.load_picture_data(landscape::generate_battlefield(4711).tiles[16]);
    qt.set_control_picture(kDialog, 114, pic);
    auto* label = qobject_cast<QLabel*>(qt.control_widget(kDialog, 114));
    ASSERT_NE(label, nullptr);
    const QPixmap shown = label->pixmap();
    ASSERT_EQ(shown.width(), 240);
    ASSERT_EQ(shown.height(), 160);
    const QImage img = shown.toImage();
    for (int y = 0; y < 160; y += 7)
        for (int x = 0; x < 240; x += 11) {
            ASSERT_EQ(img.pixel(x, y) | 0xff000000u, drawn_pixel(pic, x, y)) << x << "," << y;
        }
    qt.set_control_picture(kDialog, 114, 0);
    EXPECT_TRUE(label->pixmap().isNull());
    qt.close_window(kDialog);
}

}  // namespace
