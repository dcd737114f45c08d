// The platform's own drawing of texts, discs and AND-combined pictures, pixel for pixel against
// a painter doing the same on the same background; the platform takes shortcuts (texts kept as
// drawn, discs by rows, pictures combined straight into the target) that must not show.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/qt/qt_services.h"
#include "platform/qt/qt_widgets.h"

namespace {

using ui::Color;

constexpr int W = 300, H = 120;

QColor qcolor(Color c) {
    return QColor(c.r, c.g, c.b);
}

class DrawnLikeAPainter : public ::testing::Test {
  protected:
    void SetUp() override {
        qt.open_window(ui::kMainWindow, ui::WindowStyle::Main, "Brontal Version 1.02",
                       {0, 0, 630, 400});
        qt.create_offscreen(W, H);
        qt.set_draw_target(ui::kMainWindow);
        expected = QImage(W, H, QImage::Format_RGB32);
        // Squares of differing colours: a pixel drawn where it should not be shows.
        for (int y = 0; y < H; y += 5)
            for (int x = 0; x < W; x += 5) {
                const Color c{(x * 7) % 256, (y * 11) % 256, (x + y) % 256};
                qt.fill_rect(x, y, x + 4, y + 4, c, c);
                QPainter(&expected).fillRect(x, y, 5, 5, qcolor(c));
            }
    }

    // Every pixel of the off-screen picture against `expected`; `what` names the step.
    void expect_expected(const std::string& what) {
        int wrong = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const QRgb e = expected.pixel(x, y);
                if (qt.pixel(x, y) != Color{qRed(e), qGreen(e), qBlue(e)} && wrong++ < 3)
                    ADD_FAILURE() << what << ": pixel " << x << "," << y;
            }
        EXPECT_EQ(wrong, 0) << what;
    }

    qtplatform::QtServices qt;
    QImage expected;
};

// A text on an opaque background is drawn the first time, kept the second and copied from then
// on: each time its pixels are a painter's, in its place, cut by the clip and by the picture's
// edges, in its own colours and in the font selected when it is drawn.
TEST_F(DrawnLikeAPainter, OpaqueTextsLookTheSameEveryTimeTheyAreDrawn) {
    struct Draw {
        const char* text;
        int x, y;
        QRect clip;  // empty: none
        Color pen, background;
        int height;  // of the font
    };
    const Color blue{0, 0, 200}, white{255, 255, 255}, black{0, 0, 0}, red{255, 0, 0};
    const QRect none;
    const Draw draws[] = {
        {"Wind 225° SW Stärke 12", 3, 3, none, blue, white, 16},
        {"Wind 225° SW Stärke 12", 40, 30, none, blue, white, 16},
        {"Wind 225° SW Stärke 12", 120, 50, none, blue, white, 16},
        {"Wind 225° SW Stärke 12", -20, 70, QRect(0, 75, 90, 6), blue, white, 16},
        {"Wind 225° SW Stärke 12", 190, 104, none, blue, white, 16},  // cut right and below
        {"Wind 225° SW Stärke 12", 60, 90, none, red, white, 16},     // other colours
        {"Wind 225° SW Stärke 12", 60, 90, none, blue, black, 16},
        {"Wind 225° SW Stärke 12", 4, 20, none, blue, white, 24},  // another font
        {"Wind 225° SW Stärke 12", 4, 50, none, blue, white, 24},
        {"Wind 225° SW Stärke 12", 4, 80, none, blue, white, 24},
        {"Distanz Kugel - Boden: 345 m", 4, 3, none, blue, white, 16},
        {"Distanz Kugel - Boden: 344 m", 4, 3, none, blue, white, 16},
        {"Distanz Kugel - Boden: 344 m", 4, 3, QRect(4, 3, 300, 16), blue, white, 16},
        {"Distanz Kugel - Boden: 344 m", 4, 3, QRect(4, 3, 300, 16), blue, white, 16},
        // Ink beyond the advance on either side: kept or not, it must look the same.
        {"jf", 1, 60, none, black, white, 16},
        {"jf", 150, 60, none, black, white, 16},
        {"jf", 200, 60, none, black, white, 16},
        {"Jörg ƒ", 20, 100, none, black, white, 16},
        {"Jörg ƒ", 80, 100, none, black, white, 16},
        {"Jörg ƒ", 140, 100, none, black, white, 16},
    };
    int step = 0;
    for (const Draw& d : draws) {
        const std::string what = std::to_string(++step) + " \"" + d.text + "\"";
        qt.set_font("times new roman", d.height);
        if (!d.clip.isEmpty())
            qt.set_clip({d.clip.x(), d.clip.y(), d.clip.width(), d.clip.height()});
        qt.draw_text(d.x, d.y, d.text, d.pen, ui::TextBackground::Opaque, d.background);
        qt.clear_clip();

        const QFont font = qtplatform::game_font("times new roman", d.height);
        const QFontMetrics fm(font);
        const QString s = QString::fromUtf8(d.text);
        EXPECT_EQ(qt.text_width(d.text), fm.horizontalAdvance(s)) << what;
        QPainter p(&expected);
        if (!d.clip.isEmpty()) p.setClipRect(d.clip);
        p.fillRect(QRect(d.x, d.y, fm.horizontalAdvance(s), fm.height()), qcolor(d.background));
        p.setFont(font);
        p.setPen(qcolor(d.pen));
        p.drawText(d.x, d.y + fm.ascent(), s);
        p.end();
        expect_expected(what);
    }
}

// The rows of a disc inside the clip, for radii drawn one after the other: each row reaches
// as far as the whole disc's row does.
TEST_F(DrawnLikeAPainter, DiscsCutByTheClipKeepTheirRows) {
    struct Disc {
        int cx, cy, radius;
        QRect clip;
    };
    const Disc discs[] = {
        {50, 50, 10, QRect()},
        {50, 50, 10, QRect(45, 0, 30, 120)},
        {150, 60, 60, QRect(100, 30, 60, 60)},  // the flight step's region in a fog cloud
        {150, 60, 3, QRect()},
        {60, 60, 60, QRect(0, 0, 300, 21)},
        {250, 100, 10, QRect(0, 0, 245, 95)},  // cut right and below
        {-5, 10, 10, QRect()},
        {290, 115, 10, QRect()},               // cut by the picture
        {100, 60, 10, QRect(200, 0, 50, 50)},  // wholly outside the clip
        {20, 20, 0, QRect()},
        {120, 100, 1, QRect(119, 99, 2, 2)},
    };
    const Color fog{220, 220, 220};
    for (const Disc& d : discs) {
        if (!d.clip.isEmpty())
            qt.set_clip({d.clip.x(), d.clip.y(), d.clip.width(), d.clip.height()});
        qt.fill_disc(d.cx, d.cy, d.radius, fog, fog);
        qt.clear_clip();
        const double reach = (d.radius + 0.5) * (d.radius + 0.5);
        for (int dy = -d.radius; dy <= d.radius; ++dy) {
            const int half = static_cast<int>(std::sqrt(reach - double(dy) * dy));
            for (int dx = -half; dx <= half; ++dx) {
                const QPoint at(d.cx + dx, d.cy + dy);
                if (expected.rect().contains(at) && (d.clip.isEmpty() || d.clip.contains(at)))
                    expected.setPixel(at, qcolor(fog).rgb());
            }
        }
        expect_expected("disc of radius " + std::to_string(d.radius) + " at " +
                        std::to_string(d.cx) + "," + std::to_string(d.cy));
    }
}

// Each pixel of a symbol AND the brush, as a painter's raster operation gives it, for pictures
// of true colour and of 256 colours, cut by the clip and the picture's edges.
TEST_F(DrawnLikeAPainter, AndCombinedPicturesMatchThePaintersRasterOperation) {
    char tmpl[] = "/tmp/brontal-and-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    QImage indexed(23, 17, QImage::Format_Indexed8);
    QList<QRgb> table(256);
    for (int i = 0; i < 256; ++i) table[i] = qRgb(i, 255 - i, (i * 37) % 256);
    indexed.setColorTable(table);
    for (int y = 0; y < indexed.height(); ++y)
        for (int x = 0; x < indexed.width(); ++x)
            indexed.setPixel(x, y, uint((x * 11 + y * 7) % 256));
    QImage true_colour(19, 13, QImage::Format_RGB32);
    for (int y = 0; y < true_colour.height(); ++y)
        for (int x = 0; x < true_colour.width(); ++x)
            true_colour.setPixel(x, y, qRgb(x * 13, y * 19, 255 - x * y));
    ASSERT_TRUE(indexed.save(QString::fromStdString(dir + "/indexed.bmp"), "BMP"));
    ASSERT_TRUE(true_colour.save(QString::fromStdString(dir + "/true.bmp"), "BMP"));

    struct Draw {
        std::string file;
        int x, y;
        QRect clip;
        Color brush;
    };
    const Color grey{192, 192, 192}, odd{0x0F, 0xF0, 0x3C};
    const std::vector<Draw> draws = {
        {"indexed.bmp", 10, 10, QRect(), grey},
        {"true.bmp", 40, 10, QRect(), grey},
        {"indexed.bmp", 70, 10, QRect(), odd},
        {"true.bmp", 100, 10, QRect(), odd},
        {"indexed.bmp", -5, 60, QRect(), grey},
        {"true.bmp", 290, 112, QRect(), odd},
        {"indexed.bmp", 130, 50, QRect(135, 55, 9, 5), odd},
        {"true.bmp", 160, 50, QRect(150, 40, 12, 100), grey},
    };
    for (const Draw& d : draws) {
        const std::string path = dir + "/" + d.file;
        const int pic = qt.load_picture(path);
        ASSERT_NE(pic, 0) << d.file;
        if (!d.clip.isEmpty())
            qt.set_clip({d.clip.x(), d.clip.y(), d.clip.width(), d.clip.height()});
        qt.draw_picture_and(pic, d.x, d.y, d.brush);
        qt.clear_clip();
        qt.delete_picture(pic);

        QImage masked = QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
        {
            QPainter m(&masked);
            m.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
            m.fillRect(masked.rect(), qcolor(d.brush));
        }
        QPainter p(&expected);
        if (!d.clip.isEmpty()) p.setClipRect(d.clip);
        p.drawImage(d.x, d.y, masked);
        p.end();
        expect_expected(d.file + " at " + std::to_string(d.x) + "," + std::to_string(d.y));
    }
    for (const char* f : {"/indexed.bmp", "/true.bmp"}) unlink((dir + f).c_str());
    rmdir(dir.c_str());
}

// The main window's picture takes its steps together, in bands of rows; they lie as in a
// picture that takes each step at once (the title window's): shapes, texts and pictures across
// the bands' edges, under clips that change between them. And a copy to the window, painted
// band by band as each band is done, shows the finished picture.
TEST_F(DrawnLikeAPainter, StepsDrawnTogetherLieAsStepsDrawnAtOnce) {
    char tmpl[] = "/tmp/brontal-bands-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    QImage indexed(40, 30, QImage::Format_Indexed8);
    QList<QRgb> table(256);
    for (int i = 0; i < 256; ++i) table[i] = qRgb(i, (i * 3) % 256, 255 - i);
    indexed.setColorTable(table);
    for (int y = 0; y < indexed.height(); ++y)
        for (int x = 0; x < indexed.width(); ++x)
            indexed.setPixel(x, y, uint((x * 5 + y * 9) % 256));
    QImage true_colour(25, 20, QImage::Format_RGB32);
    true_colour.fill(qRgb(10, 200, 30));
    for (int x = 0; x < 25; ++x) true_colour.setPixel(x, 10, qRgb(250, 0, 250));
    ASSERT_TRUE(indexed.save(QString::fromStdString(dir + "/tile.bmp"), "BMP"));
    ASSERT_TRUE(true_colour.save(QString::fromStdString(dir + "/tank.bmp"), "BMP"));
    const int tile = qt.load_picture(dir + "/tile.bmp");
    const int tank = qt.load_picture(dir + "/tank.bmp");
    ASSERT_NE(tile, 0);
    ASSERT_NE(tank, 0);

    const Color grey{192, 192, 192}, black{0, 0, 0}, red{255, 0, 0}, blue{0, 0, 200},
        white{255, 255, 255}, green{0, 255, 0}, fog{220, 220, 220}, yellow{255, 255, 0};
    // Rows 31 and 32 are the edge between the first two bands.
    const std::vector<std::function<void()>> steps = {
        [&] {
            qt.set_clip({0, 0, W, H});
        },
        [&] { qt.fill_rect(0, 0, W - 1, H - 1, grey, black); },
        [&] {
            qt.set_clip({10, 20, 200, 60});
        },
        [&] { qt.fill_disc(100, 32, 20, red, red); },
        [&] {
            qt.draw_text(30, 25, "Wind 225° SW Stärke 12", blue, ui::TextBackground::Opaque, white);
        },
        [&] { qt.clear_clip(); },
        [&] { qt.draw_line(0, 0, W - 1, H - 1, green, 2); },
        [&] { qt.draw_circle(150, 64, 40, black, 2); },
        [&] { qt.draw_picture(tile, 200, 20); },
        [&] { qt.draw_picture(tank, -5, 90); },
        [&] { qt.draw_picture_and(tile, 250, 60, grey); },
        [&] { qt.set_pixel(31, 31, red); },
        [&] { qt.set_pixel(32, 32, red); },
        [&] {
            qt.set_clip({0, 30, W, 5});
        },
        [&] { qt.fill_disc(60, 60, 60, fog, fog); },
        [&] { qt.clear_clip(); },
        [&] { qt.frame_rect(5, 5, W - 6, H - 6, yellow); },
        [&] { qt.draw_text(120, 90, "Jörg", black, ui::TextBackground::Transparent, white); },
        [&] { qt.fill_disc(270, 100, 8, red, black); },
        [&] { qt.set_font("times new roman", 24); },
        [&] { qt.draw_text(150, 20, "Distanz", black, ui::TextBackground::Opaque, yellow); },
        [&] { qt.set_font("times new roman", 16); },
    };
    const auto picture = [&] {
        QImage img(W, H, QImage::Format_RGB32);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const Color c = qt.pixel(x, y);
                img.setPixel(x, y, qRgb(c.r, c.g, c.b));
            }
        return img;
    };
    const auto draw_all = [&] {
        qt.set_font("times new roman", 16);
        qt.clear_clip();
        qt.fill_rect(0, 0, W - 1, H - 1, white, white);
        for (const auto& step : steps) step();
    };
    // The title window's picture takes every step at once.
    qt.open_window(ui::kTitleWindow, ui::WindowStyle::Title, "", {0, 0, W, H});
    qt.set_draw_target(ui::kTitleWindow);
    draw_all();
    expected = picture();
    qt.set_draw_target(ui::kMainWindow);
    draw_all();
    expect_expected("drawn together");

    qt.show_window(ui::kMainWindow);
    qt.clear_clip();
    qt.fill_rect(0, 0, W - 1, H - 1, black, black);
    qt.copy_to_window(ui::kMainWindow, {0, 0, W, H});  // on screen, black
    draw_all();
    qt.copy_to_window(ui::kMainWindow, {0, 0, W, H});
    // What the window received, as the window system holds it.
    QWidget* window = qt.window_widget(ui::kMainWindow);
    QWidget* canvas = window->findChild<qtplatform::Canvas*>();
    ASSERT_NE(canvas, nullptr);
    const QPoint at = canvas->mapTo(window, QPoint(0, 0));
    const QImage shown = QGuiApplication::primaryScreen()
                             ->grabWindow(window->winId(), at.x(), at.y(), W, H)
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), expected.size());
    int wrong = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) wrong += shown.pixel(x, y) != expected.pixel(x, y);
    EXPECT_EQ(wrong, 0) << "pixels of the window unlike the finished picture";

    for (const char* f : {"/tile.bmp", "/tank.bmp"}) unlink((dir + f).c_str());
    rmdir(dir.c_str());
}

}  // namespace
