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
#include <cstring>

#include "platform/qt/window_background.h"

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

TEST(WindowBackground, TheServerShowsThePictureWhenTheWindowIsMapped) {
    // The game's title size, and one of odd width nearly filling the screen.
    for (QSize size : {QSize(565, 475), QSize(1001, 1000)}) {
        const int w = size.width(), h = size.height();
        xcb_connection_t* c = xcb_connect(nullptr, nullptr);
        ASSERT_EQ(xcb_connection_has_error(c), 0);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_request_check(c,
                          xcb_change_window_attributes_checked(c, root, XCB_CW_EVENT_MASK, &mask));

        QWidget window;
        window.setFixedSize(size);
        const QImage picture = test_picture(w, h);
        const auto win = static_cast<xcb_window_t>(window.winId());
        qtplatform::set_window_background(&window, picture);
        window.show();
        // The map request goes out now; no event is handled, so nothing of the program paints.
        xcb_flush(qApp->nativeInterface<QNativeInterface::QX11Application>()->connection());
        ASSERT_TRUE(wait_for_map(c, win)) << w << "x" << h;

        int wrong = 0;
        for (int y = 0; y < h; y += 200) {  // in bands, each within one reply
            const int rows = std::min(200, h - y);
            xcb_generic_error_t* error = nullptr;
            xcb_get_image_reply_t* shown = xcb_get_image_reply(
                c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, win, 0, y, w, rows, ~0u), &error);
            ASSERT_NE(shown, nullptr)
                << w << "x" << h << ": X error " << (error ? int(error->error_code) : 0);
            ASSERT_EQ(xcb_get_image_data_length(shown), w * rows * 4);
            const auto* px = reinterpret_cast<const uint32_t*>(xcb_get_image_data(shown));
            for (int r = 0; r < rows; ++r)
                for (int x = 0; x < w; ++x)
                    if ((px[r * w + x] & 0xFFFFFF) != (picture.pixel(x, y + r) & 0xFFFFFF) &&
                        wrong++ < 3)
                        ADD_FAILURE() << "pixel " << x << "," << y + r << " of " << w << "x" << h;
            free(shown);
        }
        EXPECT_EQ(wrong, 0);
        xcb_disconnect(c);
    }
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
