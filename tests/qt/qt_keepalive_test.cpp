// A connection kept alive: the bytes go out at their interval also while the game sits in a
// message box, stop when asked or when the connection closes, and never end a wait. Two
// platforms in one program: one sends, the other listens and receives, over this computer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <string>

#include "platform/qt/qt_services.h"

namespace {

// How many times `frame` stands in `bytes`, which must be nothing but copies of it.
int copies(const std::string& bytes, const std::string& frame) {
    std::string whole;
    int n = 0;
    while (whole.size() < bytes.size()) {
        whole += frame;
        ++n;
    }
    EXPECT_EQ(bytes, whole) << "not whole copies of " << frame;
    return n;
}

class QtKeepalive : public ::testing::Test {
  protected:
    void SetUp() override {
        for (int p = 20000 + int(getpid() % 20000), tries = 0; !listener && tries < 50;
             ++p, ++tries) {
            listener = receiver.net_listen(p);
            port = p;
        }
        ASSERT_NE(listener, 0);
    }

    // A connection from the sender to the receiver; `before` runs on the sender's end before
    // it is made.
    void connect(const std::function<void()>& before = {}) {
        out = sender.net_connect("127.0.0.1", port);
        ASSERT_NE(out, 0);
        if (before) before();
        for (int k = 0; k < 200 && !(in && sender.net_connected(out)); ++k) {
            receiver.idle(10);
            if (!in) in = receiver.net_accept(listener);
        }
        ASSERT_NE(in, 0);
        ASSERT_TRUE(sender.net_connected(out));
    }

    // Handles events for `ms` milliseconds; returns what the receiver got meanwhile.
    std::string received_within(int ms) {
        const int64_t end = receiver.clock_ms() + ms;
        while (receiver.clock_ms() < end) QApplication::processEvents(QEventLoop::AllEvents, 10);
        return receiver.net_receive(in, 100000);
    }

    qtplatform::QtServices sender, receiver;
    int listener = 0, port = 0, out = 0, in = 0;
};

// Set while the connection is still being made, the bytes go out repeatedly while the sender
// waits in a message box.
TEST_F(QtKeepalive, GoesOutWhileTheGameWaitsInAMessageBox) {
    connect([&] { sender.net_keepalive(out, "abc", 100); });
    std::string during;
    QTimer::singleShot(350, [&] {
        during = receiver.net_receive(in, 100000);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                box->defaultButton()->click();
    });
    EXPECT_EQ(sender.message_box(2, "Weiter?", 1, "Ja|Nein"), 1);
    EXPECT_GE(copies(during, "abc"), 2);
}

// Each way of stopping it: nothing more arrives (what was on its way before is let through).
TEST_F(QtKeepalive, StopsWhenAskedOrWhenTheConnectionCloses) {
    const struct {
        const char* name;
        std::function<void(qtplatform::QtServices&, int)> stop;
    } cases[] = {
        {"no bytes, 0 ms", [](auto& s, int c) { s.net_keepalive(c, "", 0); }},
        {"0 ms", [](auto& s, int c) { s.net_keepalive(c, "abc", 0); }},
        {"less than 0 ms", [](auto& s, int c) { s.net_keepalive(c, "abc", -100); }},
        {"no bytes", [](auto& s, int c) { s.net_keepalive(c, "", 50); }},
        {"closed", [](auto& s, int c) { s.net_close(c); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        connect();
        sender.net_keepalive(out, "abc", 40);
        EXPECT_GE(copies(received_within(150), "abc"), 2);
        c.stop(sender, out);
        received_within(30);
        EXPECT_EQ(received_within(200).size(), 0u);
        sender.net_close(out);
        receiver.net_close(in);
        in = out = 0;
    }
}

// A second call replaces the first: only the new bytes come, at the new interval.
TEST_F(QtKeepalive, ASecondCallReplacesTheFirst) {
    connect();
    sender.net_keepalive(out, "abc", 40);
    received_within(100);
    sender.net_keepalive(out, "xy", 60);
    const int n = copies(received_within(400), "xy");
    EXPECT_GE(n, 4);
    EXPECT_LE(n, 8);
}

// The sender's wait for input lasts its time while the timer ticks.
TEST_F(QtKeepalive, DoesNotEndAWait) {
    connect();
    sender.net_keepalive(out, "abc", 20);
    const int64_t start = sender.clock_ms();
    sender.idle(300);
    EXPECT_GE(sender.clock_ms() - start, 250);
    EXPECT_GE(copies(received_within(20), "abc"), 5);
}

// A wait that bytes on a connection or the clock ended is no input: a game that waits for its
// player goes on waiting while the others say they are still there.
TEST_F(QtKeepalive, AWaitEndedByTheNetworkOrTheClockIsNoInput) {
    connect();
    sender.net_keepalive(out, "abc", 100);
    receiver.idle(5);
    receiver.net_receive(in, 100000);
    const int64_t start = receiver.clock_ms();
    receiver.idle(2000);
    EXPECT_LT(receiver.clock_ms() - start, 1000);
    EXPECT_FALSE(receiver.net_receive(in, 100000).empty());
    EXPECT_FALSE(receiver.input_pending());
    sender.net_keepalive(out, "", 0);
    receiver.idle(30);
    EXPECT_FALSE(receiver.input_pending());
}

}  // namespace
