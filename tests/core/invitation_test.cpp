// The invitation line a host passes on: what it writes reads back, and every damaged line is
// refused with a German reason and leaves the last good reading untouched.
#include "network/invitation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Exactly 43 characters, and the last one is an underscore, so the reader has to accept that
// character in a key. The damaged lines further down are cut from this same string.
const std::string kPrint = "Qm9udGFsLXRlc3Qtc2NobHVlc3NlbC0xMjM0NTY3OD_";  // 43 characters

TEST(Invitation, WrittenLinesReadBack) {
    // The cases below only make sense at this length. If the constant changed, the test stops here
    // and doesn't report every line that carries a key as wrong.
    ASSERT_EQ(kPrint.size(), network::kFingerprintLength);
    struct Case {
        network::Invitation inv;
        std::string line;
    };
    // Ports 1 and 65535 are the two ends of the range. A code is written with six digits, so 7
    // becomes 000007. A host that contains colons is written in brackets, which keep its last
    // colon apart from the one before the port, and it reads back without them. An empty
    // fingerprint drops the last part together with its slash.
    const std::vector<Case> cases = {
        {{"203.0.113.7", 4714, 482915, ""}, "brontal://203.0.113.7:4714/482915"},
        {{"203.0.113.7", 4714, 7, ""}, "brontal://203.0.113.7:4714/000007"},
        {{"spiel.example.org", 1, 999999, kPrint},
         "brontal://spiel.example.org:1/999999/" + kPrint},
        {{"2001:db8::7", 65535, 0, ""}, "brontal://[2001:db8::7]:65535/000000"},
        {{"::ffff:198.51.100.3", 5000, 123456, kPrint},
         "brontal://[::ffff:198.51.100.3]:5000/123456/" + kPrint},
        {{"localhost", 4715, 100200, ""}, "brontal://localhost:4715/100200"},
    };
    for (const Case& c : cases) {
        // Writer and reader are each held against the literal line, so a mistake made the same way
        // in both can't cancel itself out.
        EXPECT_EQ(network::invitation_line(c.inv), c.line);
        network::Invitation back;
        std::string why;
        ASSERT_TRUE(network::read_invitation(c.line, back, why)) << c.line << ": " << why;
        EXPECT_EQ(back.host, c.inv.host) << c.line;
        EXPECT_EQ(back.port, c.inv.port) << c.line;
        EXPECT_EQ(back.code, c.inv.code) << c.line;
        EXPECT_EQ(back.fingerprint, c.inv.fingerprint) << c.line;
    }
}

TEST(Invitation, PastedLinesAreReadWithWhatAMailAddsAroundThem) {
    struct Case {
        std::string pasted;
        std::string host;
        int port;
        uint32_t code;
    };
    // In turn: blanks before and a line end after, a closing slash with no key behind it, and a
    // scheme in capitals.
    const std::vector<Case> cases = {
        {"  brontal://10.0.0.2:4714/314159\r\n", "10.0.0.2", 4714, 314159},
        {"\tbrontal://10.0.0.2:4716/271828/", "10.0.0.2", 4716, 271828},
        {"BRONTAL://10.0.0.3:4717/161803", "10.0.0.3", 4717, 161803},
    };
    for (const Case& c : cases) {
        network::Invitation inv;
        std::string why;
        ASSERT_TRUE(network::read_invitation(c.pasted, inv, why)) << c.pasted << ": " << why;
        EXPECT_EQ(inv.host, c.host);
        EXPECT_EQ(inv.port, c.port);
        EXPECT_EQ(inv.code, c.code);
        // The quick test gets the same raw text as the reader, so it has to accept the blanks and
        // capitals as well.
        EXPECT_TRUE(network::looks_like_invitation(c.pasted));
    }
}

TEST(Invitation, DamagedLinesAreRefusedWithTheirReason) {
    struct Case {
        std::string line;
        std::string why;
    };
    const std::string host = "Die Adresse in der Einladung ist ungültig.";
    const std::string port = "Der Port in der Einladung muss eine Zahl von 1 bis 65535 sein.";
    const std::string code = "Der Beitrittscode in der Einladung hat nicht sechs Ziffern.";
    const std::string print = "Der Schlüssel des Gastgebers in der Einladung ist ungültig.";
    // The expected reason also fixes which check speaks first. 2000 blanks and an x count as too
    // long, although only the x would remain after trimming. A port left empty after its colon is
    // a wrong port, while one without a colon is missing. 099999 is refused even though it has
    // only five digits after the zero. Dropping the key's first character leaves 42, and adding =
    // or + brings it back to 43, so there the character is at fault and not the length.
    const std::vector<Case> cases = {
        {"", "Die Einladung beginnt nicht mit „brontal://“."},
        {"http://10.0.0.2:4714/123456", "Die Einladung beginnt nicht mit „brontal://“."},
        {"brontal:/10.0.0.2:4714/123456", "Die Einladung beginnt nicht mit „brontal://“."},
        {"brontal://" + std::string(300, 'a') + ".de:4714/123456", "Die Einladung ist zu lang."},
        {std::string(2000, ' ') + "x", "Die Einladung ist zu lang."},
        {"brontal://10.0.0.2/123456", "In der Einladung fehlt der Port."},
        {"brontal://10.0.0.2:4714", "In der Einladung fehlt der Beitrittscode."},
        {"brontal://:4714/123456", host},
        {"brontal://10.0.0.256:4714/123456", host},
        {"brontal://10.0.0:4714/123456", host},
        {"brontal://010.0.0.2:4714/123456", host},
        {"brontal://spiel_1.de:4714/123456", host},
        {"brontal://-spiel.de:4714/123456", host},
        {"brontal://sp iel.de:4714/123456", host},
        {"brontal://[2001:db8::7:4714/123456", host},
        {"brontal://[2001:db8:::7]:4714/123456", host},
        {"brontal://[2001:db8::7::8]:4714/123456", host},
        {"brontal://[12345::7]:4714/123456", host},
        {"brontal://[2001:db8::7]/123456", "In der Einladung fehlt der Port."},
        {"brontal://2001:db8::7:4714/123456", host},
        {"brontal://10.0.0.2:0/123456", port},
        {"brontal://10.0.0.2:65536/123456", port},
        {"brontal://10.0.0.2:099999/123456", port},
        {"brontal://10.0.0.2:-1/123456", port},
        {"brontal://10.0.0.2:/123456", port},
        {"brontal://10.0.0.2:47a4/123456", port},
        {"brontal://10.0.0.2:4714/12345", code},
        {"brontal://10.0.0.2:4714/1234567", code},
        {"brontal://10.0.0.2:4714/12345a", code},
        {"brontal://10.0.0.2:4714/-12345", code},
        {"brontal://10.0.0.2:4714//" + kPrint, code},
        {"brontal://10.0.0.2:4714/123456/" + kPrint.substr(1), print},
        {"brontal://10.0.0.2:4714/123456/" + kPrint + "A", print},
        {"brontal://10.0.0.2:4714/123456/" + kPrint.substr(1) + "=", print},
        {"brontal://10.0.0.2:4714/123456/" + kPrint.substr(1) + "+", print},
        {"brontal://10.0.0.2:4714/123456/" + kPrint + "/x",
         "Die Einladung hat nach dem Schlüssel noch mehr Teile."},
    };
    for (const Case& c : cases) {
        network::Invitation inv{"vorher.example", 1234, 111111, ""};
        std::string why;
        EXPECT_FALSE(network::read_invitation(c.line, inv, why)) << c.line;
        EXPECT_EQ(why, c.why) << c.line;
        EXPECT_EQ(inv.host, "vorher.example") << c.line;
        EXPECT_EQ(inv.port, 1234) << c.line;
        EXPECT_EQ(inv.code, 111111u) << c.line;
    }
}

TEST(Invitation, AnAddressTypedAloneIsNoInvitation) {
    // Neither the bare word with its colon nor a host name that merely starts with the same
    // letters is enough, with or without a blank before it.
    for (const std::string text :
         {"10.0.0.2", "spiel.example.org", " brontal.example.org", "brontal:"})
        EXPECT_FALSE(network::looks_like_invitation(text)) << text;
}

}  // namespace
