// A window given the title's picture as its background shows that picture the moment the X
// server maps it, before the program has handled a single event: the player never sees the
// window empty. The picture is read back from the server through a second connection.
#include "platform/qt/window_background.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QWidget>
#include <cstdlib>

namespace {

// Waits (at most 5 s) until the server reports `win` mapped.
bool wait_for_map(xcb_connection_t* c, xcb_window_t win) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 5000) {
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            const bool mapped = (e->response_type & 0x7F) == XCB_MAP_NOTIFY &&
                                reinterpret_cast<xcb_map_notify_event_t*>(e)->window == win;
            free(e);
            if (mapped) return true;
        }
        pollfd fd = {xcb_get_file_descriptor(c), POLLIN, 0};
        poll(&fd, 1, 10);
    }
    return false;
}

// Distinct colours in every row and column, so a shifted, flipped or half-sent picture shows.
QImage test_picture(int w, int h) {
    QImage pic(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pic.setPixel(x, y, qRgb(x % 256, y % 256, (x * 7 + y) % 256));
    return pic;
}

// What the server shows in a window of `size` (in Qt's units) given `picture` as its
// background, read right after the server reports it mapped, in the window's own pixels.
QImage shown_when_mapped(QSize size, const QImage& picture) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    EXPECT_EQ(xcb_connection_has_error(c), 0);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_request_check(c, xcb_change_window_attributes_checked(c, root, XCB_CW_EVENT_MASK, &mask));

    QWidget window;
    window.setFixedSize(size);
    const auto win = static_cast<xcb_window_t>(window.winId());
    qtplatform::set_window_background(&window, picture);
    window.show();
    // The map request goes out now; no event is handled, so nothing of the program paints.
    xcb_flush(qApp->nativeInterface<QNativeInterface::QX11Application>()->connection());
    QImage shown;
    if (wait_for_map(c, win)) {
        const QSize device = size * window.devicePixelRatio();
        const int w = device.width(), h = device.height();
        shown = QImage(device, QImage::Format_RGB32);
        for (int y = 0; y < h; y += 200) {  // in bands, each within one reply
            const int rows = std::min(200, h - y);
            xcb_generic_error_t* error = nullptr;
            xcb_get_image_reply_t* band = xcb_get_image_reply(
                c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, win, 0, y, w, rows, ~0u), &error);
            if (!band || xcb_get_image_data_length(band) != w * rows * 4) {
                ADD_FAILURE() << w << "x" << h << ": X error "
                              << (error ? int(error->error_code) : 0);
                free(band);
                free(error);
                shown = QImage();
                break;
            }
            const auto* px = reinterpret_cast<const uint32_t*>(xcb_get_image_data(band));
            for (int r = 0; r < rows; ++r)
                for (int x = 0; x < w; ++x) shown.setPixel(x, y + r, px[r * w + x] | 0xFF000000u);
            free(band);
        }
    } else {
        ADD_FAILURE() << "the window was not mapped";
    }
    xcb_disconnect(c);
    return shown;
}

// How many pixels of `shown` equal the picture's, the picture repeated as X repeats a
// background.
int pixels_like(const QImage& shown, const QImage& picture) {
    int same = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            same += (shown.pixel(x, y) & 0xFFFFFF) ==
                    (picture.pixel(x % picture.width(), y % picture.height()) & 0xFFFFFF);
    return same;
}

TEST(WindowBackground, TheServerShowsThePictureWhenTheWindowIsMapped) {
    if (qApp->devicePixelRatio() != 1) GTEST_SKIP() << "a scaled display";
    // The game's title size, and one of odd width nearly filling the screen.
    for (QSize size : {QSize(565, 475), QSize(1001, 1000)}) {
        const QImage picture = test_picture(size.width(), size.height());
        const QImage shown = shown_when_mapped(size, picture);
        ASSERT_EQ(shown.size(), size);
        EXPECT_EQ(pixels_like(shown, picture), size.width() * size.height())
            << size.width() << "x" << size.height();
    }
}

// On a display scaled by two the window has four times the picture's pixels: the picture is
// not handed over, since the server would repeat it in each quarter until the first paint.
TEST(WindowBackground, AScaledDisplayGetsNoBackground) {
    if (qApp->devicePixelRatio() == 1) GTEST_SKIP() << "the display is not scaled";
    const QImage picture = test_picture(565, 475);
    const QImage shown = shown_when_mapped(QSize(565, 475), picture);
    ASSERT_FALSE(shown.isNull());
    EXPECT_LT(pixels_like(shown, picture), shown.width() * shown.height() / 100);
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
