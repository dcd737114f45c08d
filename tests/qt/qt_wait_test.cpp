// The Qt platform's idle wait: it sleeps in the event loop until input arrives or its time is
// up, uses no processor time meanwhile, and keeps passes coming while a button is held.
#include <gtest/gtest.h>
#include <time.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include "platform/qt/qt_services.h"

namespace {

double cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

class QtWait : public ::testing::Test {
  protected:
    void SetUp() override {
        qt.open_window(ui::kMainWindow, ui::WindowStyle::Main, "Brontal Version 1.02",
                       {0, 0, 630, 400});
        drain();
    }

    void drain() {
        ui::EventRecord e;
        while (qt.next_event(e)) {
        }
    }

    // The canvas, the main window's client.
    QWidget* canvas() {
        const ui::Size o = qt.client_origin(ui::kMainWindow);
        return QApplication::widgetAt(o.w + 5, o.h + 5);
    }

    // Waits for input as the game's loops do; returns the wall time and processor time it took.
    std::pair<int64_t, double> timed_idle(int ms) {
        const int64_t wall = qt.clock_ms();
        const double cpu = cpu_ms();
        qt.idle(ms);
        return {qt.clock_ms() - wall, cpu_ms() - cpu};
    }

    // A close request of the main window after `ms`: an event for the game.
    void close_request_after(int ms) {
        QTimer::singleShot(ms, qt.window_widget(ui::kMainWindow),
                           [this] { qt.window_widget(ui::kMainWindow)->close(); });
    }

    qtplatform::QtServices qt;
};

TEST_F(QtWait, WaitForInputSleepsUntilAnEventArrives) {
    close_request_after(300);
    const auto [wall, cpu] = timed_idle(ui::kUntilInput);
    EXPECT_GE(wall, 290);
    EXPECT_LT(wall, 2000);
    EXPECT_LT(cpu, 60) << "no spinning while nothing happens";
    ui::EventRecord e;
    ASSERT_TRUE(qt.next_event(e));
    EXPECT_EQ(e.kind, ui::kCloseAsked);
    EXPECT_EQ(e.window, ui::kMainWindow);
}

TEST_F(QtWait, TimedWaitEndsAtItsTimeOrAtTheFirstEvent) {
    auto [wall, cpu] = timed_idle(250);
    EXPECT_GE(wall, 250);
    EXPECT_LT(wall, 1500);
    EXPECT_LT(cpu, 60);
    close_request_after(50);
    std::tie(wall, cpu) = timed_idle(5000);
    EXPECT_GE(wall, 40);
    EXPECT_LT(wall, 2500) << "the event ends the wait";
}

// While a button is held the game's loop passes every 15 ms; once it is released the wait
// sleeps again.
TEST_F(QtWait, HeldButtonKeepsPassesComing) {
    QWidget* c = canvas();
    ASSERT_NE(c, nullptr);
    QTest::mousePress(c, Qt::LeftButton, {}, QPoint(20, 100));
    drain();
    ASSERT_EQ(qt.mouse_state(ui::kMainWindow).buttons, 1);
    close_request_after(3000);  // a guard: the wait below must end long before this
    int passes = 0;
    const int64_t start = qt.clock_ms();
    while (qt.clock_ms() - start < 300) {
        timed_idle(ui::kUntilInput);
        ++passes;
    }
    EXPECT_GE(passes, 8);
    EXPECT_LT(passes, 100);
    QTest::mouseRelease(c, Qt::LeftButton, {}, QPoint(20, 100));
    drain();
    EXPECT_EQ(qt.mouse_state(ui::kMainWindow).buttons, 0);
    close_request_after(300);
    const auto [wall, cpu] = timed_idle(ui::kUntilInput);
    EXPECT_GE(wall, 250) << "released: no more passes";
}

// A quick click's press counts as held for the step that handed it out; the step after it
// must see the button up at once, or a wait for the release would sleep on.
TEST_F(QtWait, QuickClickAlreadyReleasedEndsTheWaitAtOnce) {
    QWidget* c = canvas();
    ASSERT_NE(c, nullptr);
    QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(20, 100));
    ui::EventRecord e;
    bool pressed = false;
    while (!pressed && qt.next_event(e)) pressed = e.kind == ui::kPress;
    ASSERT_TRUE(pressed);
    ASSERT_EQ(qt.mouse_state(ui::kMainWindow).buttons, 1);
    close_request_after(3000);  // a guard
    drain();                    // the next step begins: the press no longer counts
    const auto [wall, cpu] = timed_idle(ui::kUntilInput);
    EXPECT_LT(wall, 1000);
    EXPECT_EQ(qt.mouse_state(ui::kMainWindow).buttons, 0);
}

}  // namespace
