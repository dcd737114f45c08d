// The game's connections over this computer are TLS: a joining game pinned to the host's
// certificate gets in, one pinned to another certificate is refused before a byte of the game
// leaves it, and only TLS 1.2 or later with a forward-secret key exchange is spoken.
#include <gtest/gtest.h>
#include <unistd.h>

// Before Qt's headers, which make "emit" a word of their own.
#include "network/session.h"
// clang-format off
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSslCipher>
#include <QSslConfiguration>
#include <QSslSocket>
#include <functional>
#include <string>

#include "network/lan.h"
#include "network/lobby.h"
#include "platform/qt/qt_services.h"
#include "platform/qtnet/sockets.h"
#include "platform/qtnet/tls_identity.h"
// clang-format on

namespace {

// Handles events until `done` holds, at most 10 s (a busy machine); false when it never did.
bool within_deadline(const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > 10000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// A listener on a free port of this computer.
int listen_somewhere(qtnet::Sockets& s, int& port) {
    for (int p = 20000 + int(getpid() % 20000), tries = 0; tries < 50; ++p, ++tries)
        if (const int l = s.listen(p)) {
            port = p;
            return l;
        }
    return 0;
}

// The fingerprint with its first character changed.
std::string altered(std::string fp) {
    fp[0] = fp[0] == 'A' ? 'B' : 'A';
    return fp;
}

class QtTls : public ::testing::Test {
  protected:
    void SetUp() override {
        listener = listen_somewhere(host, port);
        ASSERT_NE(listener, 0);
        int stranger_port = 0;
        ASSERT_NE(listen_somewhere(stranger, stranger_port), 0);
    }
    // The host's end of the connection the joining game made.
    int accepted() {
        int in = 0;
        within_deadline([&] { return (in = host.accept(listener)) != 0; });
        return in;
    }
    // `stranger`: another hosting, with a certificate of its own.
    qtnet::Sockets host, joining, stranger;
    int listener = 0, port = 0;
};

TEST_F(QtTls, TheHostsFingerprintIsFreshForEachHostingAndHasTheListsForm) {
    const std::string fp = host.host_fingerprint();
    EXPECT_EQ(fp.size(), network::kFingerprintChars);
    EXPECT_TRUE(network::valid_fingerprint(fp)) << fp;
    qtnet::Sockets other;
    EXPECT_EQ(other.host_fingerprint(), "") << "before it listens";
    int other_port = 0;
    ASSERT_NE(listen_somewhere(other, other_port), 0);
    EXPECT_TRUE(network::valid_fingerprint(other.host_fingerprint()));
    EXPECT_NE(other.host_fingerprint(), fp);
    // A second listener of the same game shows the same certificate.
    int second_port = 0;
    ASSERT_NE(listen_somewhere(host, second_port), 0);
    EXPECT_EQ(host.host_fingerprint(), fp);
}

// Right and wrong pins, and none: the bytes "Anna 482915" (names and code, as a hello carries
// them) reach the host only where the host is the one pinned.
TEST_F(QtTls, APinnedConnectionCarriesBytesOnlyToTheCertificateItWasPinnedTo) {
    const struct {
        const char* name;
        std::string pin;  // "" for a connection typed by hand
        bool gets_in;
    } cases[] = {
        {"the host's own fingerprint", host.host_fingerprint(), true},
        {"no pin: encrypted, not checked", "", true},
        {"another hosting's fingerprint", stranger.host_fingerprint(), false},
        {"the host's with one character changed", altered(host.host_fingerprint()), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int out = c.pin.empty() ? joining.connect("127.0.0.1", port)
                                      : joining.connect_pinned("127.0.0.1", port, c.pin);
        ASSERT_NE(out, 0);
        const int in = accepted();
        ASSERT_NE(in, 0);
        ASSERT_TRUE(within_deadline([&] { return joining.connected(out) || !joining.open(out); }));
        joining.send(out, "Anna 482915");
        if (c.gets_in) {
            EXPECT_FALSE(joining.pin_failed(out));
            std::string got;
            EXPECT_TRUE(within_deadline([&] {
                got += host.receive(in, 1000);
                return got.size() >= 11;
            }));
            EXPECT_EQ(got, "Anna 482915");
        } else {
            EXPECT_TRUE(joining.pin_failed(out));
            EXPECT_FALSE(joining.connected(out));
            // The host sees the connection end, and nothing came before the end.
            std::string got;
            EXPECT_TRUE(within_deadline([&] {
                got += host.receive(in, 1000);
                return !host.open(in);
            }));
            EXPECT_EQ(got, "");
        }
        joining.close(out);
        host.close(in);
    }
}

// What the joining game hands its end at once, before the handshake is done: bytes and a
// keep-alive. They wait for the host's proof; a host that shows another certificate gets none.
TEST_F(QtTls, NothingGoesOutBeforeThePinnedHostHasProvedWhoItIs) {
    const struct {
        const char* name;
        std::string pin;
        bool gets_in;
    } cases[] = {
        {"another hosting's fingerprint", stranger.host_fingerprint(), false},
        {"the host's own fingerprint", host.host_fingerprint(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int out = joining.connect_pinned("127.0.0.1", port, c.pin);
        ASSERT_NE(out, 0);
        joining.send(out, "Anna 482915");
        joining.keepalive(out, "ping", 10);
        const int in = accepted();
        ASSERT_NE(in, 0);
        std::string got;
        if (c.gets_in) {
            // Only the keep-alive: the bytes given before the proof were not kept for later.
            EXPECT_TRUE(within_deadline([&] {
                got += host.receive(in, 1000);
                return got.size() >= 8;
            }));
            EXPECT_EQ(got.substr(0, 8), "pingping");
            EXPECT_EQ(got.find("Anna"), std::string::npos);
        } else {
            EXPECT_TRUE(within_deadline([&] {
                got += host.receive(in, 1000);
                return !host.open(in);
            }));
            EXPECT_EQ(got, "");
            EXPECT_TRUE(joining.pin_failed(out));
        }
        joining.close(out);
        host.close(in);
    }
}

TEST_F(QtTls, APlainPlatformCannotPin) {
    qtnet::Sockets plain(qtnet::Privacy::PlainForBenchmarks);
    EXPECT_EQ(plain.connect_pinned("127.0.0.1", port, host.host_fingerprint()), 0);
    EXPECT_EQ(joining.connect_pinned("127.0.0.1", port, ""), 0);
}

// What a client that offers only some protocols or ciphers gets from the host.
TEST_F(QtTls, TheHostSpeaksOnlyTls12OrLaterWithAForwardSecretKeyExchange) {
    const QSslConfiguration game = qtnet::tls_configuration(nullptr);
    const struct {
        const char* name;
        QSsl::SslProtocol protocol;
        QString ciphers;  // empty: the game's own
        bool encrypted;
        const char* key_exchange;  // of the cipher agreed, where encrypted
    } cases[] = {
        {"the game's own settings: TLS 1.3", QSsl::TlsV1_2OrLater, "", true, ""},
        {"TLS 1.2 alone: ECDHE", QSsl::TlsV1_2, "", true, "ECDH"},
        {"TLS 1.2 with a static RSA key exchange only", QSsl::TlsV1_2, "AES128-GCM-SHA256", false,
         ""},
        {"TLS 1.2 with ECDHE but a CBC cipher only", QSsl::TlsV1_2, "ECDHE-ECDSA-AES128-SHA256",
         false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QSslSocket client;
        QSslConfiguration conf = game;
        conf.setProtocol(c.protocol);
        if (!c.ciphers.isEmpty()) {
            conf.setCiphers(c.ciphers);
            // Qt leaves out a cipher it does not know: the client would offer its defaults.
            ASSERT_EQ(conf.ciphers().size(), 1);
        }
        client.setSslConfiguration(conf);
        client.connectToHostEncrypted("127.0.0.1", quint16(port));
        const int in = accepted();
        ASSERT_NE(in, 0);
        within_deadline([&] {
            return client.isEncrypted() || client.state() == QAbstractSocket::UnconnectedState;
        });
        EXPECT_EQ(client.isEncrypted(), c.encrypted) << client.sessionCipher().name().toStdString();
        if (c.encrypted && c.protocol == QSsl::TlsV1_2OrLater) {
            EXPECT_EQ(client.sessionProtocol(), QSsl::TlsV1_3);
        }
        if (c.encrypted && *c.key_exchange) {
            EXPECT_EQ(client.sessionProtocol(), QSsl::TlsV1_2);
            EXPECT_EQ(client.sessionCipher().keyExchangeMethod(), c.key_exchange)
                << client.sessionCipher().name().toStdString();
            EXPECT_TRUE(client.sessionCipher().name().contains("GCM") ||
                        client.sessionCipher().name().contains("CHACHA20"))
                << client.sessionCipher().name().toStdString();
        }
        client.abort();
        host.close(in);
    }
}

// The whole join on the game's platform: a host's session and a joining game's, each with a
// platform of its own, as two computers.
TEST(QtTlsJoin, AJoinPinnedToAnotherCertificateIsRefusedWithAMessageAndTheRightOneGetsIn) {
    qtplatform::QtServices host_platform, join_platform;
    network::Session host, joining;
    int port = 20000 + int(getpid() % 20000) + 60;
    for (int tries = 0; tries < 50 && !host.host(host_platform, port, 482915, {"Anna"}, true);
         ++tries)
        ++port;
    const std::string right = host_platform.net_host_fingerprint();
    ASSERT_TRUE(network::valid_fingerprint(right));
    const auto join_with = [&](const std::string& pin) {
        EXPECT_TRUE(
            joining.join(join_platform, "127.0.0.1", port, 482915, {"Jörg"}, "", false, pin));
        network::Session::JoinState state = network::Session::JoinState::Asking;
        within_deadline([&] {
            host.poll_lobby();
            state = joining.poll_join();
            return state != network::Session::JoinState::Asking;
        });
        return state;
    };
    EXPECT_EQ(join_with(altered(right)), network::Session::JoinState::Refused);
    EXPECT_EQ(joining.refusal(), network::Refusal::WrongHost);
    EXPECT_NE(network::refusal_text(int(network::Refusal::WrongHost)).find("Fingerabdruck"),
              std::string::npos);
    host.poll_lobby();
    EXPECT_EQ(host.seat_names(), std::vector<std::string>{"Anna"});
    joining.end();

    EXPECT_EQ(join_with(right), network::Session::JoinState::Joined);
    EXPECT_EQ(host.seat_names(), (std::vector<std::string>{"Anna", "Jörg"}));
    joining.end();
    host.end();
}

}  // namespace
