// brontal-host's platform: its waits block in Qt's event loop and end for the network (a
// joiner at the door, bytes, a peer gone) or at their limit, never for a keep-alive's tick;
// it keeps nothing of what the game shows; its sockets refuse what makes no sense. Two
// platforms in one program talk over this computer's loopback.
#include "platform/server/server_services.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/qtnet/sockets.h"

namespace {

// The longest any one wait of these tests may take before it counts as hanging.
constexpr int kDeadlineMs = 10000;

// A listener on a free port of this computer, from a range of this process's own.
int listen_on_free_port(server::ServerServices& s, int& port) {
    for (int p = 20000 + int(getpid() % 20000), tries = 0; tries < 50; ++p, ++tries)
        if (const int l = s.net_listen(p)) {
            port = p;
            return l;
        }
    return 0;
}

class ServerWait : public ::testing::Test {
  protected:
    void SetUp() override {
        listener = listen_on_free_port(host, port);
        ASSERT_NE(listener, 0) << "no free port from " << 20000 + getpid() % 20000;
        // A wait that does not end by itself is ended here and reported.
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [this] {
            hung = true;
            host.events.push_back(ui::EventRecord{});
        });
    }

    // host.idle(ms) under the guard; the milliseconds it took.
    int64_t timed_idle(int ms) {
        guard.start(kDeadlineMs);
        const int64_t begun = host.clock_ms();
        host.idle(ms);
        guard.stop();
        return host.clock_ms() - begun;
    }

    // The joiner's connection, accepted by the host.
    void join() {
        out = joiner.net_connect("127.0.0.1", port);
        ASSERT_NE(out, 0);
        for (int k = 0; k < 100 && !in; ++k) {
            timed_idle(ui::kUntilInput);
            ASSERT_FALSE(hung) << "the host's wait did not end for the joiner at port " << port;
            in = host.net_accept(listener);
        }
        ASSERT_NE(in, 0) << "the host accepted no connection at port " << port;
        for (int k = 0; k < 100 && !joiner.net_connected(out); ++k) joiner.idle(10);
        ASSERT_TRUE(joiner.net_connected(out));
    }

    server::ServerServices host, joiner;
    QTimer guard;
    bool hung = false;
    int port = 0, listener = 0, out = 0, in = 0;
};

TEST_F(ServerWait, AWaitWithoutLimitEndsWhenAJoinerComes) {
    join();
    EXPECT_FALSE(host.input_pending()) << "a wake by the network is no input";
}

TEST_F(ServerWait, AWaitWithoutLimitEndsForBytesAndForAPeerGone) {
    join();
    joiner.net_send(out, "HALLO 7\n");
    std::string got;
    for (int k = 0; k < 100 && got.size() < 8; ++k) {
        timed_idle(ui::kUntilInput);
        ASSERT_FALSE(hung) << "the wait did not end for the joiner's bytes; had \"" << got << '"';
        got += host.net_receive(in, 100);
    }
    EXPECT_EQ(got, "HALLO 7\n");
    joiner.net_close(out);
    for (int k = 0; k < 100 && host.net_open(in); ++k) {
        timed_idle(ui::kUntilInput);
        ASSERT_FALSE(hung) << "the wait did not end when the joiner left";
    }
    EXPECT_FALSE(host.net_open(in));
}

// The limits 1, 30 and 120 ms: the wait lasts at least as long (the system's clock) and ends
// by itself, with nothing for the game.
TEST_F(ServerWait, AWaitWithALimitEndsAtItWhenNothingComes) {
    for (const int ms : {1, 30, 120}) {
        const int64_t took = timed_idle(ms);
        EXPECT_FALSE(hung) << ms << " ms";
        EXPECT_GE(took, ms) << "a wait of " << ms << " ms";
        EXPECT_FALSE(host.input_pending()) << ms << " ms";
    }
}

// The host keeps its joiner alive every 20 ms: the ticks wake Qt's loop, not the game's wait,
// and the bytes go out meanwhile.
TEST_F(ServerWait, AKeepAlivesTickNeverEndsTheWait) {
    join();
    host.net_keepalive(in, "DA\n", 20);
    const int64_t took = timed_idle(150);
    EXPECT_FALSE(hung);
    EXPECT_GE(took, 150) << "the wait ended early";
    std::string got;
    for (int k = 0; k < 100 && got.size() < 6; ++k) {
        joiner.idle(20);
        got += joiner.net_receive(out, 1000);
    }
    EXPECT_GE(got.size(), 6u) << "fewer than two keep-alives arrived: \"" << got << '"';
    EXPECT_EQ(got.substr(0, 6), "DA\nDA\n");
}

// The open files of this process.
int open_files() {
    int n = 0;
    for (const auto& f : std::filesystem::directory_iterator("/proc/self/fd"))
        n += !f.path().empty();
    return n;
}

// A server plays for months: a connection closed at either end goes for good, with its file,
// although the game never runs Qt's own loop. 20 joiners come and go, half closed by the host.
TEST_F(ServerWait, ClosedConnectionsLeaveNoOpenFiles) {
    const int before = open_files();
    for (int k = 0; k < 20; ++k) {
        join();
        if (k % 2) {
            host.net_close(in);
        } else {
            joiner.net_close(out);
            for (int n = 0; n < 100 && host.net_open(in); ++n) timed_idle(ui::kUntilInput);
            ASSERT_FALSE(hung) << "joiner " << k << " left unnoticed";
            host.net_close(in);
        }
        joiner.net_close(out);
        in = out = 0;
    }
    int now = open_files();
    for (int n = 0; n < 100 && now > before; ++n) {
        host.idle(10);
        joiner.idle(10);
        now = open_files();
    }
    EXPECT_EQ(now, before) << "open files before the 20 joiners and after them";
}

TEST_F(ServerWait, AnEventOfTheGameEndsTheWaitAsInput) {
    host.events.push_back(ui::EventRecord{});
    timed_idle(ui::kUntilInput);
    EXPECT_FALSE(hung);
    EXPECT_TRUE(host.input_pending());
    ui::EventRecord e;
    EXPECT_TRUE(host.next_event(e));
    EXPECT_FALSE(host.input_pending());
}

// The router's answer comes from a thread of the platform's and ends a wait as the network
// does; closing the listener of the mapped port takes the mapping away. Here the platform asks
// no router (BRONTAL_ROUTER=none): the answer is "no router" at once.
TEST_F(ServerWait, TheRoutersAnswerEndsTheWaitAndTheListenerTakesTheMappingAlong) {
    setenv("BRONTAL_ROUTER", "none", 1);
    EXPECT_EQ(host.net_port_mapping().port, 0);
    host.net_map_port(port, 3600);
    timed_idle(ui::kUntilInput);
    EXPECT_FALSE(hung) << "the wait did not end for the router's answer";
    const ui::PortMapping m = host.net_port_mapping();
    EXPECT_EQ(m.state, ui::PortMapping::None);
    EXPECT_EQ(m.port, port);
    // The answer taken, a wait with a limit runs to it.
    EXPECT_GE(timed_idle(50), 45);
    EXPECT_FALSE(hung);
    host.net_close(listener);
    listener = 0;
    EXPECT_EQ(host.net_port_mapping().port, 0);
    unsetenv("BRONTAL_ROUTER");
}

TEST(ServerPlatform, KeepsNothingOfWhatTheGameShows) {
    server::ServerServices s;
    s.open_window(ui::kMainWindow, ui::WindowStyle::Main, "Brontal", {0, 0, 800, 600});
    s.create_offscreen(776, 557);
    for (int k = 0; k < 1000; ++k) s.fill_rect(k, 0, k + 5, 5, {1, 2, 3}, {4, 5, 6});
    s.draw_text(10, 10, "Wind", {0, 0, 0}, ui::TextBackground::Transparent, {});
    s.copy_to_window(ui::kMainWindow, {0, 0, 776, 557});
    EXPECT_EQ(s.message_box(0, "Frage", 2, "Ja|Nein"), 2) << "the default button answers";
    EXPECT_EQ(s.show_box(0, "Anna ist dran", 1, "OK"), 1);
    EXPECT_EQ(s.show_box(0, "Jörg ist dran", 1, "OK"), 2);
    EXPECT_TRUE(s.ops.empty());
    EXPECT_TRUE(s.journal.empty());
    EXPECT_TRUE(s.copies.empty());
    EXPECT_TRUE(s.boxes.empty());
    EXPECT_TRUE(s.shown_boxes.empty());
}

TEST(ServerPlatform, TheClockIsTheSystemsAndTheMemoryIsReal) {
    server::ServerServices s;
    const int64_t begun = s.clock_ms();
    usleep(20000);
    EXPECT_GE(s.clock_ms() - begun, 20);
    EXPECT_GT(s.free_memory(), 0);
    EXPECT_NE(s.free_memory(), int64_t(1) << 32) << "the headless platform's made-up figure";
}

// Numbers and ports that make no sense are refused; unknown numbers read as closed.
TEST(QtnetSockets, RefusesWhatMakesNoSense) {
    qtnet::Sockets s;
    for (const int port : {-1, 0, 65536, 70000}) {
        EXPECT_EQ(s.listen(port), 0) << "listen " << port;
        EXPECT_EQ(s.connect("127.0.0.1", port), 0) << "connect " << port;
    }
    EXPECT_EQ(s.connect("", 4714), 0);
    for (const int conn : {-1, 0, 99}) {
        EXPECT_FALSE(s.open(conn)) << conn;
        EXPECT_FALSE(s.connected(conn)) << conn;
        EXPECT_EQ(s.receive(conn, 10), "") << conn;
        EXPECT_EQ(s.peer_address(conn), "") << conn;
        EXPECT_EQ(s.accept(conn), 0) << conn;
        s.send(conn, "x");
        s.keepalive(conn, "x", 10);
        s.close(conn);
        std::string bytes, address;
        int from = 0;
        EXPECT_FALSE(s.receive_datagram(conn, bytes, address, from)) << conn;
    }
    EXPECT_FALSE(s.has_news());
}

TEST(QtnetSockets, APortTakenIsRefusedToTheSecond) {
    server::ServerServices a;
    int port = 0;
    ASSERT_NE(listen_on_free_port(a, port), 0);
    qtnet::Sockets b;
    EXPECT_EQ(b.listen(port), 0) << "port " << port;
}

// A datagram from one socket to another of this computer, with its sender's address.
TEST(QtnetSockets, ADatagramArrivesWithItsSender) {
    unsetenv("BRONTAL_LAN_PORT");
    qtnet::Sockets a, b;
    const int from = a.open_datagrams(0);
    ASSERT_NE(from, 0);
    int to = 0, to_port = 0;
    for (int p = 30000 + int(getpid() % 20000), tries = 0; !to && tries < 50; ++p, ++tries)
        if ((to = b.open_datagrams(p))) to_port = p;
    ASSERT_NE(to, 0);
    a.send_datagram(from, "127.0.0.1", to_port, "WER SPIELT?");
    std::string bytes, address;
    int port = 0;
    for (int k = 0; k < 500 && !b.receive_datagram(to, bytes, address, port); ++k)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    EXPECT_EQ(bytes, "WER SPIELT?") << "to port " << to_port;
    EXPECT_EQ(address, "127.0.0.1");
    EXPECT_GT(port, 0);
}

// BRONTAL_JOIN_CODE fixes the code where it is one of 0 to 999999; anything else draws one.
TEST(QtnetSockets, TheJoinCodeIsFixedOnlyByAValidCode) {
    struct Case {
        const char* given;
        long expected;  // -1: drawn, any of 0 to 999999
    };
    for (const Case c : {Case{"0", 0}, Case{"482915", 482915}, Case{"999999", 999999},
                         Case{"1000000", -1}, Case{"", -1}}) {
        setenv("BRONTAL_JOIN_CODE", c.given, 1);
        const uint32_t code = qtnet::Sockets::join_code();
        if (c.expected >= 0)
            EXPECT_EQ(code, uint32_t(c.expected)) << '"' << c.given << '"';
        else
            EXPECT_LE(code, 999999u) << '"' << c.given << '"';
    }
    unsetenv("BRONTAL_JOIN_CODE");
    EXPECT_EQ(qtnet::Sockets::random_bytes(16).size(), 16u);
    EXPECT_NE(qtnet::Sockets::random_bytes(16), qtnet::Sockets::random_bytes(16));
}

}  // namespace
