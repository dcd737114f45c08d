// Who the host is: the list of open games carries the fingerprint of the host's certificate,
// and a joining game pinned to a fingerprint asks nothing of a host that shows another.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "network/lan.h"
#include "network/lobby.h"
#include "network/message.h"
#include "network/session.h"
#include "platform/headless/headless_services.h"
#include "state/game.h"
#include "state/map.h"

namespace {

// Two fingerprints of the form SHA-256 in base64url gives (43 characters, the last of 4 bits).
const std::string kAnnasHost = "AnnaAnnaAnnaAnnaAnnaAnnaAnnaAnnaAnnaAnna-_0";
const std::string kOtherHost = "OtherOtherOtherOtherOtherOtherOtherOther_-4";

TEST(NetworkFingerprint, OnlyTheFormOfASha256InBase64urlIsOne) {
    const struct {
        std::string text;
        bool valid;
    } cases[] = {
        {kAnnasHost, true},
        {kOtherHost, true},
        {std::string(43, 'A'), true},
        {std::string(42, 'A') + "w", true},  // the last character's two low bits are 0
        {std::string(42, 'A') + "B", false},
        {std::string(42, 'A') + "_", false},
        {std::string(42, 'A'), false},
        {std::string(44, 'A'), false},
        {std::string(42, 'A') + "=", false},   // no padding
        {std::string(41, 'A') + "+A", false},  // base64url, not base64
        {std::string(41, 'A') + "/A", false},
        {std::string(41, 'A') + " A", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(network::valid_fingerprint(c.text), c.valid) << c.text;
}

TEST(NetworkFingerprint, TheListsAnswerCarriesItAndAMalformedOneIsRefused) {
    network::LanGame g;
    ASSERT_TRUE(
        network::read_lan_answer(network::lan_answer(4714, {"Anna", "Jörg"}, kAnnasHost), g));
    EXPECT_EQ(g.port, 4714);
    EXPECT_EQ(g.fingerprint, kAnnasHost);
    EXPECT_EQ(g.names, (std::vector<std::string>{"Anna", "Jörg"}));
    ASSERT_TRUE(network::read_lan_answer(network::lan_answer(1, {}, kOtherHost), g));
    EXPECT_EQ(g.fingerprint, kOtherHost);
    EXPECT_TRUE(g.names.empty());
    // Without one: a host whose connections are plain.
    ASSERT_TRUE(network::read_lan_answer(network::lan_answer(4715, {"Anna"}), g));
    EXPECT_EQ(g.port, 4715);
    EXPECT_EQ(g.fingerprint, "");
    const std::string head = "BRONTAL-SPIEL 2 4714 ";
    for (const std::string& bad : {
             head + "1 Anna",                                    // no fingerprint
             head + kAnnasHost + " 1",                           // no names
             head + kAnnasHost.substr(1) + " 1 Anna",            // 42 characters
             head + kAnnasHost + "A 1 Anna",                     // 44
             head + kAnnasHost.substr(0, 42) + "B 1 Anna",       // bits past the hash
             head + kAnnasHost.substr(0, 42) + "= 1 Anna",       // padding
             head + kAnnasHost + "  1 Anna",                     // two spaces
             "BRONTAL-SPIEL 2 0 " + kAnnasHost + " 1 Anna",      // port 0
             "BRONTAL-SPIEL 2 65536 " + kAnnasHost + " 1 Anna",  // past the ports
             "BRONTAL-SPIEL 1 4714 " + kAnnasHost + " 1 Anna",   // the first form has none
             "BRONTAL-SPIEL 3 4714 " + kAnnasHost + " 1 Anna",
             head + kAnnasHost + " 2 Anna",
         })
        EXPECT_FALSE(network::read_lan_answer(bad, g)) << bad;
    // An answer longer than a datagram of the list is cut to a players' count of 0, the
    // fingerprint kept.
    const std::vector<std::string> many(30, std::string(40, 'x'));
    ASSERT_TRUE(network::read_lan_answer(network::lan_answer(4714, many, kAnnasHost), g));
    EXPECT_EQ(g.fingerprint, kAnnasHost);
    EXPECT_TRUE(g.names.empty());
}

// A host on the null platform that "shows" Anna's fingerprint, and a joining game beside it.
class PinnedJoin : public ::testing::Test {
  protected:
    void SetUp() override {
        state::game = state::Game{};
        ui::set_services(&host_platform);
        state::fill_fixed_positions();
        host_platform.fingerprint = kAnnasHost;
        ASSERT_TRUE(host.host(host_platform, 4714, 482915, {"Anna"}));
    }
    void TearDown() override {
        joining.end();
        host.end();
        ui::set_services(nullptr);
    }
    network::Session::JoinState join(const std::string& pin) {
        EXPECT_TRUE(
            joining.join(join_platform, "127.0.0.1", 4714, 482915, {"Jörg"}, "", false, pin));
        network::Session::JoinState s = network::Session::JoinState::Asking;
        for (int k = 0; k < 10 && s == network::Session::JoinState::Asking; ++k) {
            host.poll_lobby();
            s = joining.poll_join();
        }
        return s;
    }
    headless::HeadlessServices host_platform, join_platform;
    network::Session host, joining;
};

TEST_F(PinnedJoin, TheHostsAnswerToTheListNamesItsFingerprint) {
    const int sock = join_platform.net_open_datagrams(0);
    join_platform.net_send_datagram(sock, "", network::kLanPort, network::lan_question());
    host.poll_lobby();
    std::string bytes, address;
    int from = 0;
    ASSERT_TRUE(join_platform.net_receive_datagram(sock, bytes, address, from));
    network::LanGame g;
    ASSERT_TRUE(network::read_lan_answer(bytes, g)) << bytes;
    EXPECT_EQ(g.fingerprint, kAnnasHost);
    EXPECT_EQ(g.names, std::vector<std::string>{"Anna"});
}

TEST_F(PinnedJoin, TheRightFingerprintGetsInAndAnotherIsRefusedBeforeAByteIsSent) {
    const size_t before = join_platform.net_bytes_sent;
    EXPECT_EQ(join(kOtherHost), network::Session::JoinState::Refused);
    EXPECT_EQ(joining.refusal(), network::Refusal::WrongHost);
    EXPECT_EQ(join_platform.net_bytes_sent, before) << "the hello went to the wrong host";
    EXPECT_EQ(host.seat_names(), std::vector<std::string>{"Anna"});
    EXPECT_EQ(network::refusal_text(int(network::Refusal::WrongHost)),
              "Unter dieser Adresse antwortet ein anderes Spiel als das gesuchte.|Sein "
              "Zertifikat passt nicht zum Fingerabdruck; Beitrittscode und Namen wurden nicht "
              "gesendet.");
    joining.end();
    EXPECT_EQ(join(kAnnasHost), network::Session::JoinState::Joined);
    EXPECT_GT(join_platform.net_bytes_sent, before);
    EXPECT_EQ(host.seat_names(), (std::vector<std::string>{"Anna", "Jörg"}));
}

// A game typed by hand is not pinned: it joins whatever the host shows.
TEST_F(PinnedJoin, AGameTypedByHandJoinsUnpinned) {
    EXPECT_EQ(join(""), network::Session::JoinState::Joined);
    EXPECT_EQ(host.seat_names(), (std::vector<std::string>{"Anna", "Jörg"}));
}

// The refusal travels on no wire: a host cannot send it.
TEST(NetworkFingerprint, TheRefusalOfAnotherHostIsNotReadFromTheWire) {
    network::Message m;
    m.type = network::Type::Refused;
    m.refusal = network::Refusal::WrongHost;
    network::FrameReader r;
    r.feed(network::encode(m));
    network::Message got;
    EXPECT_EQ(r.next(got), network::FrameReader::Result::Bad);
}

}  // namespace
