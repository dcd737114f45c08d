// The host's door to the internet: what the host says about the router's answer, the line it
// passes on, and that a hosted game removes its mapping when it ends.
#include "network/door.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "network/session.h"
#include "platform/headless/headless_services.h"

namespace {

// Checks the wording and invitation line built from a port mapping, then follows the mapping
// through a hosted game. This helper fills a mapping by hand, leaving its port member alone; the
// table test feeds such mappings straight to the two text functions, while the HostedGame tests
// hand one to the headless router or leave it without an answer. Those tests share the one session
// behind network::session(): a game is hosted first, then the door is opened for the same port,
// and ending the session takes the mapping away again.
ui::PortMapping mapping(ui::PortMapping::State state, std::string method, std::string outside,
                        int outside_port, std::string local) {
    ui::PortMapping m;
    m.state = state;
    m.method = std::move(method);
    m.outside_address = std::move(outside);
    m.outside_port = outside_port;
    m.local_address = std::move(local);
    return m;
}

TEST(HostDoor, TheDialogSaysWhatTheRouterAnsweredAndWhatToPassOn) {
    using M = ui::PortMapping;
    // The code is written with six digits in the invitation, so 7 becomes "000007". An empty
    // invitation means that no line can be passed on.
    struct Case {
        ui::PortMapping m;
        int port;
        uint32_t code;
        std::string text, invitation;
    };
    // An open mapping puts its outside address and outside port in the line: asked for 4716 and
    // given 50123, the line says 50123. Without a router, the local address goes with the hosted
    // port instead.
    const std::vector<Case> cases = {
        {mapping(M::Asking, "", "", 0, ""), 4714, 482915,
         "Der Router wird gefragt, ob er Port 4714 öffnet …", ""},
        {mapping(M::Open, "UPnP", "203.0.113.7", 4714, "192.168.1.20"), 4714, 482915,
         "Von außen erreichbar: 203.0.113.7:4714 (UPnP)", "brontal://203.0.113.7:4714/482915"},
        // NAT-PMP may give another port outside than the one asked for.
        {mapping(M::Open, "NAT-PMP", "198.51.100.9", 50123, "10.1.2.3"), 4716, 7,
         "Von außen erreichbar: 198.51.100.9:50123 (NAT-PMP)",
         "brontal://198.51.100.9:50123/000007"},
        {mapping(M::Open, "UPnP", "2001:db8::1", 4717, ""), 4717, 999999,
         "Von außen erreichbar: [2001:db8::1]:4717 (UPnP)", "brontal://[2001:db8::1]:4717/999999"},
        // No router: the line for the own network, with this computer's address.
        {mapping(M::None, "", "", 0, "192.168.1.20"), 4714, 314159,
         "Der Router öffnet keinen Port (weder UPnP noch NAT-PMP). Für Spieler außerhalb des "
         "eigenen Netzes bitte Port 4714 (TCP) im Router weiterleiten.",
         "brontal://192.168.1.20:4714/314159"},
        {mapping(M::None, "", "", 0, ""), 4718, 314159,
         "Der Router öffnet keinen Port (weder UPnP noch NAT-PMP). Für Spieler außerhalb des "
         "eigenen Netzes bitte Port 4718 (TCP) im Router weiterleiten.",
         ""},
        // A router that answers nonsense for its address gives no line.
        {mapping(M::Open, "UPnP", "not an address", 4714, ""), 4714, 1,
         "Von außen erreichbar: not an address:4714 (UPnP)", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(network::door_text(c.m, c.port), c.text);
        EXPECT_EQ(network::door_invitation(c.m, c.port, c.code, ""), c.invitation) << c.text;
    }
    // A non-empty last argument is appended as one more part after the code; the empty one in the
    // table adds not even a slash.
    const std::string print(43, 'Q');
    EXPECT_EQ(network::door_invitation(mapping(M::Open, "UPnP", "203.0.113.7", 4714, ""), 4714, 12,
                                       print),
              "brontal://203.0.113.7:4714/000012/" + print);
}

struct HostedGame : ::testing::Test {
    headless::HeadlessServices host;
    // Runs after a failed ASSERT too, so no session is left over for the next test, and it runs
    // while the host member still exists.
    void TearDown() override { network::session().end(); }
};

TEST_F(HostedGame, AsksForItsPortWithTheLeaseAndRemovesTheMappingWhenItEnds) {
    // The prepared answer has outside port 0, yet 4716 is expected below: the port comes from the
    // request.
    host.router = mapping(ui::PortMapping::Open, "UPnP", "203.0.113.7", 0, "192.168.1.20");
    ASSERT_TRUE(network::session().host(host, 4716, 123456, {"Anna"}));
    network::open_door(host, 4716);
    const ui::PortMapping m = host.net_port_mapping();
    EXPECT_EQ(m.state, ui::PortMapping::Open);
    EXPECT_EQ(m.port, 4716);
    EXPECT_EQ(m.outside_port, 4716);
    EXPECT_EQ(host.router_calls, (std::vector<std::string>{"map 4716 3600"}));
    network::session().end();
    // The list grows over the whole test, and comparing all of it would also catch a second
    // request or removal.
    EXPECT_EQ(host.router_calls, (std::vector<std::string>{"map 4716 3600", "unmap 4716"}));
    EXPECT_EQ(host.net_port_mapping().state, ui::PortMapping::None);
    EXPECT_EQ(host.net_port_mapping().port, 0);
}

TEST_F(HostedGame, WithoutARouterTheGameGoesOnForTheOwnNetwork) {
    ASSERT_TRUE(network::session().host(host, 4717, 654321, {"Anna"}));
    network::open_door(host, 4717);
    EXPECT_EQ(host.net_port_mapping().state, ui::PortMapping::None);
    // The port stays filled in although nothing was opened; only ending the game sets it to 0, as
    // the test above shows.
    EXPECT_EQ(host.net_port_mapping().port, 4717);
    // The game still listens for joining computers of the own network.
    headless::HeadlessServices joerg;
    const int conn = joerg.net_connect("127.0.0.1", 4717);
    EXPECT_GT(conn, 0);
    EXPECT_TRUE(joerg.net_connected(conn));
    network::session().end();
    // The removal is sent even though the router never granted a mapping.
    EXPECT_EQ(host.router_calls, (std::vector<std::string>{"map 4717 3600", "unmap 4717"}));
}

}  // namespace
