// A box shown for another computer's player stays above the main window on a bare X server
// (no window manager keeps it there): also when the game brings the main window forward, as
// every repaint does. The order is the server's own, read through Qt's connection.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <cstdlib>
#include <vector>

#include "platform/qt/qt_services.h"

namespace {

xcb_connection_t* connection() {
    return qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

// Handles events for `ms` milliseconds, then waits until the server has done what was asked.
void settle(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 10);
    xcb_flush(connection());
    free(xcb_get_input_focus_reply(connection(), xcb_get_input_focus(connection()), nullptr));
}

// The top-level windows of the screen, bottom first.
std::vector<xcb_window_t> stacking() {
    xcb_connection_t* c = connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    std::vector<xcb_window_t> out;
    if (xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr)) {
        const xcb_window_t* children = xcb_query_tree_children(tree);
        out.assign(children, children + xcb_query_tree_children_length(tree));
        free(tree);
    }
    return out;
}

// The place of `win` in the stacking order, -1 when it is not on the screen.
int place(xcb_window_t win) {
    const auto order = stacking();
    for (size_t k = 0; k < order.size(); ++k)
        if (order[k] == win) return int(k);
    return -1;
}

TEST(ShownBox, StaysAboveTheMainWindowWhenTheGameBringsItForward) {
    qtplatform::QtServices qt;
    qt.open_window(ui::kMainWindow, ui::WindowStyle::Main, "Brontal Version 1.02",
                   {0, 0, 630, 400});
    settle(200);
    const auto main = static_cast<xcb_window_t>(qt.window_widget(ui::kMainWindow)->winId());
    ASSERT_GE(place(main), 0);

    const int first = qt.show_box(2, "Schießt Anna?", 1, "Ja|Nein");
    const int second = qt.show_box(4, "Anna zielt.", 1, "");
    ASSERT_NE(qt.shown_box(first), nullptr);
    ASSERT_NE(qt.shown_box(second), nullptr);
    const auto box1 = static_cast<xcb_window_t>(qt.shown_box(first)->winId());
    const auto box2 = static_cast<xcb_window_t>(qt.shown_box(second)->winId());
    settle(200);
    EXPECT_GT(place(box1), place(main));
    EXPECT_GT(place(box2), place(main));

    for (int k = 0; k < 2; ++k) {
        qt.bring_to_front(ui::kMainWindow);
        settle(100);
        EXPECT_GT(place(box1), place(main)) << "bring_to_front " << k;
        EXPECT_GT(place(box2), place(main)) << "bring_to_front " << k;
    }

    qt.close_shown_box(first);
    settle(100);
    EXPECT_EQ(place(box1), -1);
    EXPECT_GT(place(box2), place(main));
}

}  // namespace
