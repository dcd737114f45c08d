// The messages of a network game and the host's session: what a joined game may say, and what
// drops it without touching the game.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/startup.h"
#include "computers/computer_player.h"
#include "network/lan.h"
#include "network/lobby.h"
#include "network/message.h"
#include "network/seam.h"
#include "network/seat_secret.h"
#include "network/session.h"
#include "platform/headless/headless_services.h"
#include "scratch_folder.h"
#include "small_game.h"
#include "state/game.h"
#include "state/map.h"
#include "state/player_table.h"
#include "state/saved_game.h"
#include "state/text_file.h"
#include "ui/program_end.h"

namespace {

using journal::Kind;
using network::Message;
using network::Type;

std::string frame(uint8_t type, const std::string& payload) {
    const uint32_t n = uint32_t(payload.size() + 1);
    std::string f;
    for (int k = 3; k >= 0; --k) f += char((n >> (8 * k)) & 0xff);
    f += char(type);
    return f + payload;
}

std::string be(uint64_t v, int bytes) {
    std::string s;
    for (int k = bytes - 1; k >= 0; --k) s += char((v >> (8 * k)) & 0xff);
    return s;
}

// The next answer of the acting computer, which must come.
journal::Answer taken(network::Session& s, Kind k) {
    journal::Answer a;
    EXPECT_TRUE(s.take(k, a));
    return a;
}

network::FrameReader::Result read_one(const std::string& bytes, Message& m) {
    network::FrameReader r;
    r.feed(bytes);
    return r.next(m);
}

Message answers(uint32_t turn, std::vector<network::Entry> entries) {
    Message m;
    m.type = Type::Answers;
    m.turn = turn;
    m.entries = std::move(entries);
    return m;
}

network::Entry entry(Kind k, std::initializer_list<int64_t> v, int64_t count = 1) {
    network::Entry e;
    e.kind = k;
    size_t i = 0;
    for (int64_t x : v) e.answer.v[i++] = x;
    e.answer.count = count;
    return e;
}

TEST(NetworkMessages, EveryTypeReadsBackAsItWasWritten) {
    std::vector<Message> all;
    Message m;
    m.type = Type::Hello;
    m.code = 482915;
    m.names = {"Anna", "Jörg"};
    all.push_back(m);
    m.claim = network::Claim::Secret;
    m.secret = std::string("\x00\x01\xfe\xff", 4) + std::string(12, 'S');
    all.push_back(m);
    m.claim = network::Claim::Ask;
    m.secret.clear();
    all.push_back(m);
    m = {};
    m.type = Type::Welcome;
    m.peer = 15;
    all.push_back(m);
    m.secret = std::string(15, 'W') + std::string(1, '\0');
    all.push_back(m);
    m = {};
    m.type = Type::Refused;
    m.refusal = network::Refusal::Started;
    all.push_back(m);
    m.refusal = network::Refusal::TooManyCodes;
    m.wait_s = 60;
    all.push_back(m);
    m.refusal = network::Refusal::SeatOwned;
    m.wait_s = 0;
    all.push_back(m);
    m = {};
    m.type = Type::Start;
    m.game_id = 0x0123456789abcdefull;
    m.owners = {0, 1, 1, 2};
    all.push_back(m);
    m = {};
    m.type = Type::StateChunk;
    m.purpose = network::StatePurpose::Correction;
    m.turn = 7;
    m.total = 10;
    m.offset = 4;
    m.data = "456789";
    all.push_back(m);
    network::Entry text;
    text.kind = Kind::ControlText;
    text.answer.text = "Höhe: 12m";
    all.push_back(answers(3, {entry(Kind::Clock, {1099511627776}),
                              entry(Kind::Mouse, {-5, 7, 1}, 40), entry(Kind::NoEvent, {}), text,
                              entry(Kind::Event, {2, 0x201, 100, 200, 2, 0, 0, 0, 0, 0, 0, 0})}));
    m = {};
    m.type = Type::TurnCheck;
    m.turn = 9;
    m.check = ~0ull;
    all.push_back(m);
    m = {};
    m.type = Type::Verdict;
    m.turn = 9;
    m.ok = false;
    all.push_back(m);
    m = {};
    m.type = Type::Waiting;
    m.seat = 16;
    all.push_back(m);
    // All of them in one stream, split at an awkward byte: each comes out whole, in order.
    std::string stream;
    for (const Message& x : all) stream += network::encode(x);
    network::FrameReader r;
    r.feed(stream.substr(0, 13));
    Message got;
    EXPECT_EQ(r.next(got), network::FrameReader::Result::NeedMore);
    r.feed(stream.substr(13));
    for (const Message& want : all) {
        ASSERT_EQ(r.next(got), network::FrameReader::Result::Message);
        EXPECT_EQ(got.type, want.type);
        EXPECT_EQ(network::encode(got), network::encode(want));
    }
    EXPECT_EQ(r.next(got), network::FrameReader::Result::NeedMore);
    EXPECT_EQ(r.buffered(), 0u);
}

TEST(NetworkMessages, MalformedFramesAreRefused) {
    const std::string hello_head = be(network::kProtocol, 2) + be(network::kGameVersion, 2);
    const std::string long_name(41, 'a');
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a frame of length 0", std::string(4, '\0')},
        {"a frame over 64 KiB", be(65537, 4) + std::string(65537, '\0')},
        {"type 0", frame(0, "")},
        {"an unknown type", frame(11, "")},
        {"type 255", frame(255, "")},
        {"a ping with a byte too many", frame(9, "x")},
        {"a hello cut short", frame(1, hello_head + be(1, 4))},
        {"a join code of seven digits",
         frame(1, hello_head + be(1000000, 4) + be(1, 1) + be(4, 2) + "Anna")},
        {"17 seats", frame(1, hello_head + be(1, 4) + be(17, 1))},
        {"a name of 41 bytes", frame(1, hello_head + be(1, 4) + be(1, 1) + be(41, 2) + long_name)},
        {"an empty name", frame(1, hello_head + be(1, 4) + be(1, 1) + be(0, 2))},
        {"a name with a line feed", frame(1, hello_head + be(1, 4) + be(1, 1) + be(3, 2) + "A\nB")},
        {"a name that is no UTF-8",
         frame(1, hello_head + be(1, 4) + be(1, 1) + be(2, 2) + "A\xff")},
        {"a name cut inside a character",
         frame(1, hello_head + be(1, 4) + be(1, 1) + be(2, 2) + "A\xc3")},
        {"a name longer than its message",
         frame(1, hello_head + be(1, 4) + be(1, 1) + be(9, 2) + "Anna")},
        {"a hello without its claim",
         frame(1, hello_head + be(1, 4) + be(1, 1) + be(4, 2) + "Anna")},
        {"claim 3", frame(1, hello_head + be(1, 4) + be(1, 1) + be(4, 2) + "Anna" + be(3, 1))},
        {"a secret of 15 bytes", frame(1, hello_head + be(1, 4) + be(1, 1) + be(4, 2) + "Anna" +
                                              be(1, 1) + std::string(15, 's'))},
        {"a secret of 17 bytes", frame(1, hello_head + be(1, 4) + be(1, 1) + be(4, 2) + "Anna" +
                                              be(1, 1) + std::string(17, 's'))},
        {"a request with a secret", frame(1, hello_head + be(1, 4) + be(1, 1) + be(4, 2) + "Anna" +
                                                 be(2, 1) + std::string(16, 's'))},
        {"peer 0", frame(2, be(0, 1) + be(0, 1))},
        {"peer 16", frame(2, be(16, 1) + be(0, 1))},
        {"a welcome without its secret's mark", frame(2, be(1, 1))},
        {"a welcome secret's mark of 2", frame(2, be(1, 1) + be(2, 1) + std::string(16, 's'))},
        {"a welcome secret cut short", frame(2, be(1, 1) + be(1, 1) + std::string(15, 's'))},
        {"a welcome of no secret with bytes after", frame(2, be(1, 1) + be(0, 1) + "s")},
        {"refusal 0", frame(3, be(0, 1))},
        {"too many codes without the seconds", frame(3, be(6, 1))},
        {"too many codes, 0 seconds", frame(3, be(6, 1) + be(0, 1))},
        {"too many codes, 61 seconds", frame(3, be(6, 1) + be(61, 1))},
        {"seconds after another refusal", frame(3, be(1, 1) + be(5, 1))},
        {"refusal 8", frame(3, be(8, 1))},
        {"a start of one seat", frame(4, be(1, 8) + be(1, 1) + be(0, 1))},
        {"a start with seat owner 16", frame(4, be(1, 8) + be(2, 1) + be(0, 1) + be(16, 1))},
        {"a state chunk of turn 0",
         frame(5, be(1, 1) + be(0, 4) + be(4, 4) + be(0, 4) + be(4, 4) + "abcd")},
        {"a state chunk past its total",
         frame(5, be(1, 1) + be(1, 4) + be(4, 4) + be(2, 4) + be(4, 4) + "abcd")},
        {"a state over 4 MiB",
         frame(5, be(1, 1) + be(1, 4) + be(5u << 20, 4) + be(0, 4) + be(1, 4) + "a")},
        {"purpose 4", frame(5, be(4, 1) + be(1, 4) + be(1, 4) + be(0, 4) + be(1, 4) + "a")},
        {"answers without an answer", frame(6, be(1, 4) + be(0, 2))},
        {"answers of turn 0", frame(6, be(0, 4) + be(1, 2) + "e\x02")},
        {"an answer of an unknown kind", frame(6, be(1, 4) + be(1, 2) + "Q\x02")},
        {"an answer that came 0 times", frame(6, be(1, 4) + be(1, 2) + "e\x00")},
        {"an event of kind -1",
         frame(6, be(1, 4) + be(1, 2) + "E\x02" + std::string("\x01") + std::string(11, '\0'))},
        {"a clock that goes back", frame(6, be(1, 4) + be(1, 2) + "c\x02\x01")},
        {"a mouse beyond the whole numbers",
         frame(6, be(1, 4) + be(1, 2) + "m\x02\x80\x80\x80\x80\x20\x00\x00")},
        {"a number written longer than it needs", frame(6, be(1, 4) + be(1, 2) + "k\x02\x80\x00")},
        {"a control text of 1001 bytes",
         frame(6, be(1, 4) + be(1, 2) + "t\x02" + be(1001, 2) + std::string(1001, 'a'))},
        {"two answers announced, one given", frame(6, be(1, 4) + be(2, 2) + "e\x02")},
        {"a verdict of 2", frame(8, be(1, 4) + be(2, 1))},
        {"a turn check of turn 2^30 + 1", frame(7, be((1u << 30) + 1, 4) + be(0, 8))},
        {"waiting for seat 17", frame(10, be(17, 1))},
    };
    for (const auto& c : cases) {
        Message m;
        EXPECT_EQ(read_one(c.bytes, m), network::FrameReader::Result::Bad) << c.what;
    }
}

TEST(NetworkMessages, AHelloOfAnotherVersionIsReadAsSuch) {
    // Whatever a later version says after its versions, the host can tell it why it may not join.
    Message m;
    ASSERT_EQ(read_one(frame(1, be(network::kProtocol + 1, 2) + be(200, 2) + "anything"), m),
              network::FrameReader::Result::Message);
    EXPECT_EQ(m.protocol, network::kProtocol + 1);
    // The same protocol with another game version reads whole and is refused by the host.
    ASSERT_EQ(read_one(frame(1, be(network::kProtocol, 2) + be(103, 2) + be(5, 4) + be(1, 1) +
                                    be(4, 2) + "Anna" + be(0, 1)),
                       m),
              network::FrameReader::Result::Message);
    EXPECT_EQ(m.game_version, 103);
}

TEST(NetworkLobby, NamesAreReadFromOneField) {
    std::vector<std::string> names;
    EXPECT_TRUE(network::read_names(" Anna , Jörg,,Kai ", names));
    EXPECT_EQ(names, (std::vector<std::string>{"Anna", "Jörg", "Kai"}));
    EXPECT_FALSE(network::read_names(" , ", names));
    EXPECT_FALSE(network::read_names(std::string(41, 'x'), names));
    std::string seventeen;
    for (int k = 0; k < 17; ++k) seventeen += "P" + std::to_string(k) + ",";
    EXPECT_FALSE(network::read_names(seventeen, names));
}

TEST(NetworkLan, AnAnswerReadsBackAndAMalformedOneIsRefused) {
    network::LanGame g;
    ASSERT_TRUE(network::read_lan_answer(network::lan_answer(4714, {"Anna", "Jörg"}), g));
    EXPECT_EQ(g.port, 4714);
    EXPECT_EQ(g.names, (std::vector<std::string>{"Anna", "Jörg"}));
    ASSERT_TRUE(network::read_lan_answer(network::lan_answer(1, {}), g));
    EXPECT_TRUE(g.names.empty());
    for (const char* bad :
         {"BRONTAL-SPIEL 1 0 1 Anna", "BRONTAL-SPIEL 1 65536 1 Anna", "BRONTAL-SPIEL 1 4714 2 Anna",
          "BRONTAL-SPIEL 1 4714 1 Anna,Jörg", "BRONTAL-SPIEL 1 4714 17 A",
          "BRONTAL-SPIEL 1 47a4 1 Anna", "BRONTAL-SPIEL 2 4714 1 Anna",
          "BRONTAL-SPIEL 1 4714 1 An\nna", "BRONTAL-SPIEL 1 4714 0 Anna", "BRONTAL-SPIEL 1 4714"})
        EXPECT_FALSE(network::read_lan_answer(bad, g)) << bad;
    EXPECT_FALSE(network::read_lan_answer(
        std::string("BRONTAL-SPIEL 1 4714 1 ") + std::string(1100, 'a'), g));
}

// A host with two seats, one its own and one of a joined game, and a raw client beside it.
class HostSession : public ::testing::Test {
  protected:
    void SetUp() override {
        state::game = state::Game{};
        ui::set_services(&host_platform);
        state::fill_fixed_positions();
        ASSERT_TRUE(host.host(host_platform, 4714, 482915, {"Anna"}));
    }
    void TearDown() override {
        host.end();
        ui::set_services(nullptr);
    }
    // A client that connects and says `bytes`; returns its connection.
    int client(const std::string& bytes) {
        const int c = client_platform.net_connect("127.0.0.1", 4714);
        client_platform.net_send(c, bytes);
        return c;
    }
    Message hello(uint32_t code) {
        Message m;
        m.type = Type::Hello;
        m.code = code;
        m.names = {"Jörg"};
        return m;
    }
    // Joins Jörg with the right code and begins the game: Anna in row 1 acts.
    int joined_game() {
        const int c = client(network::encode(hello(482915)));
        host.poll_lobby();
        network::fill_player_table(host.seat_names(), host.seat_owners());
        host.begin_as_host(77);
        return c;
    }
    // Reads everything the host sent to `c`, but the platform's "still there".
    std::vector<Message> said(int c) {
        reader.feed(client_platform.net_receive(c, 1 << 20));
        std::vector<Message> out;
        Message m;
        while (reader.next(m) == network::FrameReader::Result::Message)
            if (m.type != Type::Ping) out.push_back(m);
        return out;
    }

    headless::HeadlessServices host_platform, client_platform;
    network::Session host;
    network::FrameReader reader;
};

TEST_F(HostSession, AWrongCodeOrVersionIsRefusedAndTheRightCodeJoins) {
    const struct {
        uint32_t code;
        uint16_t version;
        network::Refusal refusal;
    } cases[] = {{111111, network::kGameVersion, network::Refusal::WrongCode},
                 {482915, 103, network::Refusal::OtherVersion}};
    for (const auto& c : cases) {
        Message m = hello(c.code);
        m.game_version = c.version;
        const int conn = client(network::encode(m));
        EXPECT_FALSE(host.poll_lobby());
        const std::vector<Message> got = said(conn);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].type, Type::Refused);
        EXPECT_EQ(got[0].refusal, c.refusal);
        EXPECT_FALSE(client_platform.net_open(conn));
        EXPECT_EQ(host.seat_names(), std::vector<std::string>{"Anna"});
    }
    // A spectator brings no seat.
    Message spectator = hello(482915);
    spectator.names.clear();
    const int watching = client(network::encode(spectator));
    EXPECT_FALSE(host.poll_lobby());
    ASSERT_EQ(said(watching).size(), 1u);
    EXPECT_TRUE(host.peer_present(1));
    EXPECT_EQ(host.seat_names(), std::vector<std::string>{"Anna"});
    reader = {};
    const int conn = client(network::encode(hello(482915)));
    EXPECT_TRUE(host.poll_lobby());
    const std::vector<Message> got = said(conn);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].type, Type::Welcome);
    EXPECT_EQ(got[0].peer, 2);
    EXPECT_EQ(host.seat_names(), (std::vector<std::string>{"Anna", "Jörg"}));
    EXPECT_EQ(host.seat_owners(), (std::vector<int>{0, 2}));
}

// Also once the game has begun: spectators find it there, and so does a player who has gone.
TEST_F(HostSession, TheListOfOpenGamesHoldsTheHost) {
    const int sock = client_platform.net_open_datagrams(0);
    const auto ask = [&] {
        client_platform.net_send_datagram(sock, "", network::kLanPort, "nonsense");
        client_platform.net_send_datagram(sock, "", network::kLanPort, network::lan_question());
        host.poll_lobby();
        std::vector<network::LanGame> found;
        std::string bytes, address;
        int from = 0;
        while (client_platform.net_receive_datagram(sock, bytes, address, from)) {
            network::LanGame g;
            EXPECT_TRUE(network::read_lan_answer(bytes, g)) << bytes;
            found.push_back(g);
        }
        return found;
    };
    std::vector<network::LanGame> found = ask();
    ASSERT_EQ(found.size(), 1u);  // the nonsense got no answer
    EXPECT_EQ(found[0].port, 4714);
    EXPECT_EQ(found[0].names, std::vector<std::string>{"Anna"});
    joined_game();
    found = ask();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].port, 4714);
    EXPECT_EQ(found[0].names, (std::vector<std::string>{"Anna", "Jörg"}));
}

TEST_F(HostSession, TheGameBeginsWithTheSeatsAndTheWholeStateAtTheJoinedGame) {
    const int conn = joined_game();
    EXPECT_EQ(state::read_text(2, state::kName), "Jörg");
    EXPECT_EQ(state::read_number(2, state::kNetworkSeat), 1);
    const std::vector<Message> got = said(conn);
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(got[1].type, Type::Start);
    EXPECT_EQ(got[1].owners, (std::vector<uint8_t>{0, 1}));
    std::string state;
    for (size_t k = 2; k < got.size(); ++k) {
        ASSERT_EQ(got[k].type, Type::StateChunk);
        state += got[k].data;
    }
    network::GameState s;
    ASSERT_TRUE(network::read_state(state, s));
    EXPECT_EQ(network::state_bytes(s), network::state_bytes(network::current_state()));
}

// A game that ends leaves nothing of itself: the next game on the same session begins at turn 1
// with its own seats, and what the last one knew (its seats, its turn, its name) is gone.
TEST_F(HostSession, AGameThatEndsLeavesNothingForTheNextGame) {
    const int conn = joined_game();
    host.turn_ended();
    host.turn_ended();
    ASSERT_EQ(host.turn(), 3u);
    ASSERT_TRUE(host.live());
    host.end();
    const struct {
        const char* what;
        bool holds;
    } ended[] = {
        {"no role", host.role() == network::Session::Role::None},
        {"not live", !host.live()},
        {"turn 1 again", host.turn() == 1u},
        {"no seats", host.seat_names().empty() && host.seat_owners().empty()},
        {"no game name", host.game_id() == 0},
        {"this computer answers", host.local_acting()},
        {"nobody stood in for", !host.standing_in() && !host.rejoined()},
        {"the host's number", host.me() == network::kHostPeer},
        {"no join to poll", host.poll_join() == network::Session::JoinState::Lost},
        {"no lobby to poll", !host.poll_lobby()},
    };
    for (const auto& c : ended) EXPECT_TRUE(c.holds) << c.what;
    // The connection of the game that ended is closed: Jörg's computer hears it.
    said(conn);
    EXPECT_FALSE(client_platform.net_open(conn));

    // The next game: Bert alone at the host on port 4715 with another code, which Jörg's old
    // code does not open, and its seats are Bert's and those who join it.
    ASSERT_TRUE(host.host(host_platform, 4715, 123456, {"Bert"}));
    EXPECT_EQ(host.seat_names(), (std::vector<std::string>{"Bert"}));
    EXPECT_EQ(host.turn(), 1u);
    EXPECT_FALSE(host.live());
    const int old_code = client_platform.net_connect("127.0.0.1", 4715);
    client_platform.net_send(old_code, network::encode(hello(482915)));
    host.poll_lobby();
    const std::vector<Message> refused = said(old_code);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].type, Type::Refused);
    EXPECT_EQ(refused[0].refusal, network::Refusal::WrongCode);
    const int right_code = client_platform.net_connect("127.0.0.1", 4715);
    client_platform.net_send(right_code, network::encode(hello(123456)));
    EXPECT_TRUE(host.poll_lobby());
    EXPECT_EQ(host.seat_names(), (std::vector<std::string>{"Bert", "Jörg"}));
    EXPECT_EQ(host.seat_owners(), (std::vector<int>{0, 1}));
}

// Whatever a joined game says out of turn or out of shape, the host drops it and the game in
// memory stays as it was.
TEST_F(HostSession, AJoinedGameThatMisbehavesIsDroppedAndTheGameStaysAsItWas) {
    network::Entry text;
    text.kind = Kind::ControlText;
    text.answer.text = "Spiel speichern";
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"garbage", "\xff\xff\xff\xffgarbage"},
        {"answers while Anna acts", network::encode(answers(1, {entry(Kind::Clock, {5})}))},
        {"answers of a turn gone by", network::encode(answers(1, {text}))},
        {"a second hello", network::encode(hello(482915))},
        {"a message only the host sends", network::encode([] {
             Message m;
             m.type = Type::Welcome;
             m.peer = 1;
             return m;
         }())},
        {"a state of its own",
         frame(5, be(2, 1) + be(1, 4) + be(4, 4) + be(0, 4) + be(4, 4) + "abcd")},
        {"a check value far ahead", network::encode([] {
             Message m;
             m.type = Type::TurnCheck;
             m.turn = 5000;
             return m;
         }())},
    };
    for (const auto& c : cases) {
        SetUp();
        const int conn = joined_game();
        said(conn);
        const uint64_t before = state::game_check_value();
        const std::string state_before = network::state_bytes(network::current_state());
        client_platform.net_send(conn, c.bytes);
        host.pump();
        EXPECT_FALSE(host.peer_present(1)) << c.what;
        EXPECT_FALSE(client_platform.net_open(conn)) << c.what;
        EXPECT_EQ(state::game_check_value(), before) << c.what;
        EXPECT_EQ(network::state_bytes(network::current_state()), state_before) << c.what;
        ASSERT_FALSE(host.log().empty());
        EXPECT_NE(host.log().back().find("getrennt"), std::string::npos) << host.log().back();
        TearDown();
        reader = {};
    }
}

TEST_F(HostSession, AnswersThatDoNotFitTheGameDropTheActingGame) {
    const int conn = joined_game();
    said(conn);
    // Jörg's turn: row 2 acts. His game answers a mouse where the game asks for the clock.
    state::game.players.current = 2;
    client_platform.net_send(conn, network::encode(answers(1, {entry(Kind::Mouse, {1, 2, 0})})));
    host.pump();
    EXPECT_TRUE(host.peer_present(1));
    // The game asks for the clock: the mouse does not fit, Jörg's computer is dropped and the
    // host waits for his seat, until its own window is closed.
    host_platform.events.push_back([] {
        ui::EventRecord e;
        e.kind = 4;
        e.window = ui::kMainWindow;
        return e;
    }());
    bool stopped = false;
    try {
        journal::Answer a;
        host.take(Kind::Clock, a);
    } catch (const ui::ProgramEnd&) {
        stopped = true;
    }
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(client_platform.net_open(conn));
}

// The answers of the acting seat reach the joined game in the order the game asked for them,
// and its own answers travel back while its player acts.
TEST(NetworkSession, AnswersTravelBothWaysInTheirOrder) {
    state::game = state::Game{};
    headless::HeadlessServices host_platform, peer_platform;
    ui::set_services(&host_platform);
    state::fill_fixed_positions();
    network::Session host, peer;
    ASSERT_TRUE(host.host(host_platform, 4715, 1, {"Anna"}));
    ASSERT_TRUE(peer.join(peer_platform, "127.0.0.1", 4715, 1, {"Jörg"}));
    peer.poll_join();  // the hello
    host.poll_lobby();
    EXPECT_EQ(peer.poll_join(), network::Session::JoinState::Joined);
    network::fill_player_table(host.seat_names(), host.seat_owners());
    host.begin_as_host(77);
    EXPECT_EQ(peer.poll_join(), network::Session::JoinState::Started);
    EXPECT_EQ(peer.game_id(), 77u);
    ASSERT_TRUE(host.local_acting());
    ASSERT_FALSE(peer.local_acting());

    journal::Answer a;
    a.v[0] = 3;
    a.v[1] = 4;
    a.v[2] = 1;
    host.emit(Kind::Mouse, a);
    host.emit(Kind::Mouse, a);
    host.emit(Kind::NoEvent, {});
    journal::Answer clock;
    clock.v[0] = 1234;
    host.emit(Kind::Clock, clock);
    host.flush();
    EXPECT_EQ(taken(peer, Kind::Mouse).v[2], 1);
    EXPECT_EQ(taken(peer, Kind::Mouse).v[0], 3);
    EXPECT_EQ(taken(peer, Kind::Event).v[0], -1);  // no event
    EXPECT_EQ(taken(peer, Kind::Clock).v[0], 1234);

    // Jörg's turn: his answers go to the host, which plays them.
    state::game.players.current = 2;
    EXPECT_TRUE(peer.local_acting());
    EXPECT_FALSE(host.local_acting());
    clock.v[0] = 1300;
    peer.emit(Kind::Clock, clock);
    peer.flush();
    EXPECT_EQ(taken(host, Kind::Clock).v[0], 1300);
    EXPECT_TRUE(host.peer_present(1));
    const std::string secret = peer.seat_secret();
    ASSERT_EQ(secret.size(), network::kSecretBytes);

    // Jörg's computer goes in his turn. For a minute the host waits for it; then the computer
    // of the game plays his seat at the host.
    peer.end();
    const int64_t gone = host_platform.now;
    journal::Answer none;
    EXPECT_FALSE(host.take(Kind::Clock, none));
    EXPECT_FALSE(host.peer_present(1));
    EXPECT_GE(host_platform.now - gone, 60000);
    EXPECT_LT(host_platform.now - gone, 62000);
    EXPECT_TRUE(host.local_acting());
    EXPECT_TRUE(host.standing_in());
    clock.v[0] = 61400;
    host.emit(Kind::Clock, clock);

    // He joins again with his name and his secret: the turn so far comes with the state where
    // it began, and the seat is his again.
    network::Session again;
    ASSERT_TRUE(again.join(peer_platform, "127.0.0.1", 4715, 1, {"Jörg"}, secret));
    again.poll_join();
    host.pump();
    EXPECT_TRUE(host.peer_present(1));
    EXPECT_FALSE(host.local_acting());
    EXPECT_FALSE(host.standing_in());
    EXPECT_EQ(again.poll_join(), network::Session::JoinState::Started);
    EXPECT_TRUE(again.rejoined());
    again.battlefield_open();
    // This test gave Jörg the turn without a turn end: the state where the turn began, which
    // came with the rejoin, still names Anna.
    EXPECT_EQ(state::game.players.current, 1);
    state::game.players.current = 2;
    EXPECT_FALSE(again.local_acting());  // the turn so far comes first
    EXPECT_EQ(taken(again, Kind::Mouse).v[0], 3);
    EXPECT_EQ(taken(again, Kind::Mouse).v[0], 3);
    EXPECT_EQ(taken(again, Kind::Event).v[0], -1);
    EXPECT_EQ(taken(again, Kind::Clock).v[0], 1234);
    EXPECT_EQ(taken(again, Kind::Clock).v[0], 1300);
    EXPECT_EQ(taken(again, Kind::Clock).v[0], 61400);
    EXPECT_TRUE(again.local_acting());
    host.end();
    again.end();
    ui::set_services(nullptr);
}

// A spectator who joins in the first turn plays it from where the host's battlefield opened:
// the answers with which the host opened its own do not come, as its own game opens its own.
// Jörg, who was there from the start, plays them all.
TEST(NetworkSession, ASpectatorInTheFirstTurnPlaysItFromTheOpenBattlefield) {
    state::game = state::Game{};
    headless::HeadlessServices host_platform, peer_platform, watcher_platform;
    ui::set_services(&host_platform);
    state::fill_fixed_positions();
    network::Session host, peer, watcher;
    ASSERT_TRUE(host.host(host_platform, 4716, 1, {"Anna"}));
    ASSERT_TRUE(peer.join(peer_platform, "127.0.0.1", 4716, 1, {"Jörg"}));
    peer.poll_join();
    host.poll_lobby();
    network::fill_player_table(host.seat_names(), host.seat_owners());
    host.begin_as_host(77);
    ASSERT_EQ(peer.poll_join(), network::Session::JoinState::Started);
    peer.battlefield_open();
    ASSERT_TRUE(host.local_acting());
    journal::Answer opening, clock;
    opening.v[0] = 9;
    host.emit(Kind::Mouse, opening);
    host.battlefield_open();
    // The same answer once more: it must not be taken as one more of the opening's.
    host.emit(Kind::Mouse, opening);
    clock.v[0] = 1234;
    host.emit(Kind::Clock, clock);
    host.flush();
    EXPECT_EQ(taken(peer, Kind::Mouse).v[0], 9);
    EXPECT_EQ(taken(peer, Kind::Mouse).v[0], 9);
    EXPECT_EQ(taken(peer, Kind::Clock).v[0], 1234);

    ASSERT_TRUE(watcher.join(watcher_platform, "127.0.0.1", 4716, 1, {}));
    watcher.poll_join();
    host.pump();
    ASSERT_EQ(watcher.poll_join(), network::Session::JoinState::Started);
    EXPECT_TRUE(watcher.rejoined());
    watcher.battlefield_open();
    try {
        EXPECT_FALSE(watcher.local_acting());
        EXPECT_EQ(taken(watcher, Kind::Mouse).v[0], 9);
        EXPECT_EQ(taken(watcher, Kind::Clock).v[0], 1234);
    } catch (const ui::ProgramEnd&) {
        ADD_FAILURE() << "the spectator lost the host";
    }
    // Caught up: nothing of the turn is left to play.
    EXPECT_FALSE(watcher.local_acting());
    ASSERT_FALSE(watcher.log().empty());
    EXPECT_EQ(watcher.log().back(), "eingeholt: weiter bei Zug 1");
    host.end();
    peer.end();
    watcher.end();
    ui::set_services(nullptr);
}

// Anna hosts (row 1), Jörg's computer (row 2) and a spectator's have joined; it is Jörg's turn,
// the two tanks 400 apart on level ground.
class StandIn : public SmallGame {
  protected:
    void SetUp() override {
        SmallGame::SetUp();
        computers::create_computer_targets();
        add_player("Anna", 300, 600);
        add_player("Jörg", 700, 600);
        state::write_number(1, state::kNetworkSeat, 0);
        state::write_number(2, state::kNetworkSeat, 1);
        state::game.players.current = 2;
        state::game.wind = {10, 45, "", 1};
        ASSERT_TRUE(host.host(platform, 4716, 9, {"Anna"}));
        ASSERT_TRUE(joerg.join(joerg_platform, "127.0.0.1", 4716, 9, {"Jörg"}));
        joerg.poll_join();
        host.poll_lobby();
        ASSERT_TRUE(watcher.join(watcher_platform, "127.0.0.1", 4716, 9, {}));
        watcher.poll_join();
        host.poll_lobby();
        host.begin_as_host(78);
        ASSERT_EQ(joerg.poll_join(), network::Session::JoinState::Started);
        ASSERT_EQ(watcher.poll_join(), network::Session::JoinState::Started);
        joerg_secret = joerg.seat_secret();
        watcher_platform.open_window(ui::kMainWindow, ui::WindowStyle::Main, "", {0, 0, 630, 400});
        watcher_platform.windows[ui::kMainWindow].client = {1000, 700};
        watcher_platform.create_offscreen(1000, 700);
        watcher_platform.record_ops = false;
    }
    void TearDown() override {
        host.end();
        joerg.end();
        watcher.end();
        state::game.stand_in_turn = false;
        SmallGame::TearDown();
    }
    // Main-loop passes until Jörg's turn has ended, at most `passes`.
    static void play_until_joergs_turn_ends(int passes) {
        for (int n = 0; n < passes && state::game.players.current == 2; ++n) app::main_loop_pass();
    }

    network::Session& host = network::session();
    network::Session joerg, watcher;
    headless::HeadlessServices joerg_platform, watcher_platform;
    std::string joerg_secret;
};

// Jörg's computer goes in his turn. After a minute a Kanonier plays his turn at the host: it
// fires at Anna and ends the turn; the spectator's game plays the host's answers to the same
// end. His own strength (none) stays in his row all the while.
TEST_F(StandIn, AfterAMinuteAKanonierPlaysTheTurnOfTheGoneSeatTheSameOnEveryComputer) {
    const std::string start = network::state_bytes(network::current_state());
    const double shells =
        state::read_number(2, state::kNormalShells) + state::read_number(2, state::kScatterShells);
    const double powder = state::read_number(2, state::kPowder);
    ASSERT_GE(shells, 1);
    joerg.end();
    const int64_t gone = platform.now;
    {
        network::Seam seam(platform, host);
        ui::set_services(&seam);
        play_until_joergs_turn_ends(200);
        ui::set_services(&platform);
    }
    host.flush();
    EXPECT_EQ(state::game.players.current, 1);
    EXPECT_GE(platform.now - gone, 60000);
    EXPECT_FALSE(state::game.stand_in_turn);
    EXPECT_EQ(state::read_text(2, state::kComputerStrength), "");
    EXPECT_EQ(state::computer_strength(2), 0);
    bool took_over = false;
    for (const std::string& line : host.log())
        took_over |= line.find("der Computer spielt für Jörg") != std::string::npos;
    EXPECT_TRUE(took_over);
    // The Kanonier fired: a shell and powder are gone from Jörg's stocks.
    EXPECT_LT(
        state::read_number(2, state::kNormalShells) + state::read_number(2, state::kScatterShells),
        shells);
    EXPECT_LT(state::read_number(2, state::kPowder), powder);
    const uint64_t at_host = state::game_check_value();
    const std::string host_end = network::state_bytes(network::current_state());

    // The spectator's game, from the state where the turn began, with the host's answers.
    network::GameState s;
    std::string reason;
    ASSERT_TRUE(network::read_state(start, s));
    ASSERT_TRUE(network::apply_state(s, reason)) << reason;
    ASSERT_EQ(state::game.players.current, 2);
    ASSERT_NE(state::game_check_value(), at_host);
    {
        network::Seam seam(watcher_platform, watcher);
        ui::set_services(&seam);
        try {
            play_until_joergs_turn_ends(200);
        } catch (const ui::ProgramEnd&) {
            ADD_FAILURE() << "the spectator lost the host";
        }
        ui::set_services(&platform);
    }
    EXPECT_EQ(state::game.players.current, 1);
    EXPECT_EQ(state::game_check_value(), at_host);
    EXPECT_EQ(network::state_bytes(network::current_state()), host_end);
    EXPECT_EQ(state::read_text(2, state::kComputerStrength), "");
}

// Jörg comes back while the computer plays his turn: the computer plays it to its end at the
// host, his game only watches; from his next turn he plays again.
TEST_F(StandIn, ATurnTheComputerHasBegunStaysTheHostsWhenThePlayerIsBack) {
    joerg.end();
    journal::Answer none;
    EXPECT_FALSE(host.take(Kind::Clock, none));
    ASSERT_TRUE(host.standing_in());
    state::game.stand_in_turn = true;  // as the host's event of kind ui::kStandIn did
    network::Session again;
    ASSERT_TRUE(again.join(joerg_platform, "127.0.0.1", 4716, 9, {"Jörg"}, joerg_secret));
    again.poll_join();
    host.pump();
    ASSERT_EQ(again.poll_join(), network::Session::JoinState::Started);
    again.battlefield_open();
    again.pump();
    ASSERT_EQ(state::game.players.current, 2);
    EXPECT_TRUE(host.local_acting());
    EXPECT_TRUE(host.standing_in());
    EXPECT_FALSE(again.local_acting());
    EXPECT_FALSE(watcher.local_acting());
    // The turn ends; Jörg's next one is his.
    state::game.stand_in_turn = false;
    EXPECT_FALSE(host.local_acting());
    EXPECT_FALSE(host.standing_in());
    EXPECT_TRUE(again.local_acting());
    again.end();
}

// --- Who gets in -----------------------------------------------------------------------------

// A host (Anna, code 482915) and the computers around it, each at an address of its own.
class Gate : public HostSession {
  protected:
    void SetUp() override {
        HostSession::SetUp();
        guesser.address = "127.0.0.2";
        other.address = "127.0.0.3";
    }
    // Connects from `from`, says `bytes`, lets the host look, and returns the host's first
    // word on that connection (a Ping's type when it said nothing).
    Message answer(headless::HeadlessServices& from, const std::string& bytes) {
        const int c = from.net_connect("127.0.0.1", 4714);
        from.net_send(c, bytes);
        host.poll_lobby();
        network::FrameReader r;
        r.feed(from.net_receive(c, 1 << 20));
        Message m;
        while (r.next(m) == network::FrameReader::Result::Message)
            if (m.type != Type::Ping) return m;
        return Message{};
    }
    Message hello_from(uint32_t code, std::vector<std::string> names = {"Jörg"}) {
        Message m = hello(code);
        m.names = std::move(names);
        return m;
    }
    size_t logged(const std::string& part) const {
        size_t n = 0;
        for (const std::string& line : host.log()) n += line.find(part) != std::string::npos;
        return n;
    }
    headless::HeadlessServices guesser, other;
};

// No wait for the first three wrong codes of an address, then 1 s, twice as long with each, up
// to a minute. A try before the wait is over is refused whatever code it brings and does not
// count; another address is not slowed at all.
TEST_F(Gate, WrongCodesFromOneAddressWaitEverLongerAndOtherAddressesNot) {
    using network::Refusal;
    const struct {
        int wrong;  // the how-manieth wrong code from 127.0.0.2
        Refusal refusal;
        int wait_s;
    } cases[] = {{1, Refusal::WrongCode, 0},     {2, Refusal::WrongCode, 0},
                 {3, Refusal::TooManyCodes, 1},  {4, Refusal::TooManyCodes, 2},
                 {5, Refusal::TooManyCodes, 4},  {6, Refusal::TooManyCodes, 8},
                 {7, Refusal::TooManyCodes, 16}, {8, Refusal::TooManyCodes, 32},
                 {9, Refusal::TooManyCodes, 60}, {10, Refusal::TooManyCodes, 60}};
    int64_t free_at = host_platform.now;
    for (const auto& c : cases) {
        if (free_at > host_platform.now) {
            // A millisecond early, even the right code: still a second to wait.
            host_platform.now = free_at - 1;
            const Message early = answer(guesser, network::encode(hello_from(482915)));
            EXPECT_EQ(early.type, Type::Refused) << "before wrong code " << c.wrong;
            EXPECT_EQ(early.refusal, Refusal::TooManyCodes) << "before wrong code " << c.wrong;
            EXPECT_EQ(early.wait_s, 1) << "before wrong code " << c.wrong;
        }
        host_platform.now = free_at;
        const Message got = answer(guesser, network::encode(hello_from(111111 + c.wrong)));
        ASSERT_EQ(got.type, Type::Refused) << "wrong code " << c.wrong;
        EXPECT_EQ(got.refusal, c.refusal) << "wrong code " << c.wrong;
        EXPECT_EQ(got.wait_s, c.wait_s) << "wrong code " << c.wrong;
        EXPECT_EQ(network::refusal_text(int(got.refusal), got.wait_s),
                  c.wait_s == 0   ? network::refusal_text(int(Refusal::WrongCode))
                  : c.wait_s == 1 ? "Zu viele falsche Beitrittscodes. Bitte in 1 Sekunde wieder "
                                    "versuchen."
                                  : "Zu viele falsche Beitrittscodes. Bitte in " +
                                        std::to_string(c.wait_s) + " Sekunden wieder versuchen.")
            << "wrong code " << c.wrong;
        // Meanwhile at another address: its first wrong code is answered as such, at once.
        other.address = "10.0.0." + std::to_string(c.wrong);
        const Message beside = answer(other, network::encode(hello_from(999999)));
        EXPECT_EQ(beside.refusal, Refusal::WrongCode) << "beside wrong code " << c.wrong;
        free_at = host_platform.now + 1000 * c.wait_s;
    }
    EXPECT_EQ(host.seat_names(), std::vector<std::string>{"Anna"});
    // The locked address is noted once, and no other.
    EXPECT_EQ(logged("Adresse 127.0.0.2 gesperrt: zu viele falsche Beitrittscodes"), 1u);
    EXPECT_EQ(logged("gesperrt"), 1u);
    // While 127.0.0.2 waits its minute, a computer elsewhere joins with the right code.
    headless::HeadlessServices joerg;
    joerg.address = "127.0.0.4";
    EXPECT_EQ(answer(joerg, network::encode(hello_from(482915))).type, Type::Welcome);
    EXPECT_EQ(host.seat_names(), (std::vector<std::string>{"Anna", "Jörg"}));
    // A new game forgets it all.
    host.end();
    ASSERT_TRUE(host.host(host_platform, 4714, 482915, {"Anna"}));
    EXPECT_EQ(answer(guesser, network::encode(hello_from(111111))).refusal, Refusal::WrongCode);
    EXPECT_EQ(answer(guesser, network::encode(hello_from(482915, {"Kai"}))).type, Type::Welcome);
}

// A hello must be whole within 10 s of the connection's opening, however its bytes come.
TEST_F(Gate, AHelloMustBeWholeWithinTenSecondsOfOpening) {
    const std::string whole = network::encode(hello(482915));
    ASSERT_GT(whole.size(), 11u);
    const struct {
        const char* what;
        int64_t looked_at;  // ms after the opening
        bool rest_then;     // the rest of the hello comes at that moment
        bool open;
        bool joined;
    } cases[] = {
        {"a byte a second, looked at 9.9 s", 9900, false, true, false},
        {"a byte a second, looked at 10 s", 10000, false, false, false},
        {"a byte a second, looked at 10.1 s", 10100, false, false, false},
        {"a byte a second, the rest at 9.9 s", 9900, true, true, true},
        {"a byte a second, the rest at 10 s", 10000, true, false, false},
    };
    for (const auto& c : cases) {
        SetUp();
        const int64_t opened = host_platform.now;
        const size_t closed_before =
            logged("Eine Verbindung getrennt: hat sich nicht binnen 10 Sekunden angemeldet");
        const int conn = client_platform.net_connect("127.0.0.1", 4714);
        host.poll_lobby();  // accepted: the 10 s begin
        size_t sent = 0;
        for (int64_t t = 0; t < std::min<int64_t>(c.looked_at, 10000); t += 1000) {
            host_platform.now = opened + t;
            client_platform.net_send(conn, whole.substr(sent++, 1));
            host.poll_lobby();
            ASSERT_TRUE(client_platform.net_open(conn)) << c.what << " at " << t << " ms";
        }
        host_platform.now = opened + c.looked_at;
        if (c.rest_then) client_platform.net_send(conn, whole.substr(sent));
        host.poll_lobby();
        const std::vector<Message> got = said(conn);
        EXPECT_EQ(client_platform.net_open(conn), c.open) << c.what;
        EXPECT_EQ(!got.empty() && got[0].type == Type::Welcome, c.joined) << c.what;
        EXPECT_EQ(host.seat_names().size(), c.joined ? 2u : 1u) << c.what;
        EXPECT_EQ(logged("Eine Verbindung getrennt: hat sich nicht binnen 10 Sekunden angemeldet"),
                  closed_before + (c.open ? 0 : 1))
            << c.what;
        TearDown();
        reader = {};
    }
}

// 32 connections that wait to join are the most: the 33rd is closed at once, a 34th that
// brings the right code joins, and once the 32 are gone a new one may wait again.
TEST_F(Gate, ThirtyTwoConnectionsWaitAtMostAndAWholeHelloStillJoins) {
    const std::string whole = network::encode(hello(482915));
    const struct {
        int n;
        std::string says;
        bool open;
        bool joined;
    } cases[] = {{1, "", true, false},
                 {32, whole.substr(0, 7), true, false},
                 {33, whole.substr(0, 7), false, false},
                 {34, whole, true, true},
                 {35, "", false, false}};
    std::vector<int> waiting;
    for (int k = 1; k < 32; ++k) waiting.push_back(client("" + whole.substr(0, size_t(k % 9))));
    host.poll_lobby();
    for (const auto& c : cases) {
        if (c.n == 1) continue;  // the 31 above
        reader = {};
        const int conn = client(c.says);
        host.poll_lobby();
        const std::vector<Message> got = said(conn);
        EXPECT_EQ(client_platform.net_open(conn), c.open) << "connection " << c.n;
        EXPECT_EQ(!got.empty() && got[0].type == Type::Welcome, c.joined) << "connection " << c.n;
        if (c.n == 32) waiting.push_back(conn);
    }
    for (int conn : waiting) EXPECT_TRUE(client_platform.net_open(conn));
    EXPECT_EQ(host.seat_names(), (std::vector<std::string>{"Anna", "Jörg"}));
    EXPECT_EQ(logged("32 Verbindungen warten schon auf den Beitritt"), 1u);
    // Ten seconds on, the 32 are closed; a new connection waits again.
    host_platform.now += 10000;
    host.poll_lobby();
    for (int conn : waiting) EXPECT_FALSE(client_platform.net_open(conn));
    const int late = client("");
    host.poll_lobby();
    EXPECT_TRUE(client_platform.net_open(late));
    EXPECT_TRUE(host.peer_present(1));
}

// Jörg's computer has gone in the game; a computer joins with his name and the code and
// brings his secret, a wrong one, none, or asks the host's player, who says yes or no.
TEST_F(Gate, ASeatGoesBackToTheComputerWithItsSecretOrWithTheHostsConsent) {
    using network::Session;
    enum Brings { Right, Wrong, None, Ask };
    const struct {
        const char* what;
        Brings brings;
        int host_says;  // 0: not asked
        bool back;
    } cases[] = {
        {"the right secret", Right, 0, true},
        {"a wrong secret", Wrong, 0, false},
        {"no secret", None, 0, false},
        {"a request, the host says Ja", Ask, 1, true},
        {"a request, the host says Nein", Ask, 2, false},
    };
    for (const auto& c : cases) {
        SetUp();
        host_platform.boxes.clear();
        headless::HeadlessServices joerg_platform, new_platform;
        new_platform.address = "127.0.0.5";
        Session joerg, again;
        ASSERT_TRUE(joerg.join(joerg_platform, "127.0.0.1", 4714, 482915, {"Jörg"}));
        joerg.poll_join();
        host.poll_lobby();
        ASSERT_EQ(joerg.poll_join(), Session::JoinState::Joined) << c.what;
        const std::string secret = joerg.seat_secret();
        ASSERT_EQ(secret.size(), network::kSecretBytes) << c.what;
        network::fill_player_table(host.seat_names(), host.seat_owners());
        host.begin_as_host(77);
        ASSERT_EQ(joerg.poll_join(), Session::JoinState::Started) << c.what;
        joerg.end();
        host.pump();
        ASSERT_FALSE(host.peer_present(1)) << c.what;
        const uint64_t before = state::game_check_value();

        std::string brought = c.brings == Right ? secret : "";
        if (c.brings == Wrong) {
            brought = secret;
            brought[7] = char(brought[7] ^ 1);
        }
        if (c.host_says) host_platform.box_answers.push_back(c.host_says);
        ASSERT_TRUE(
            again.join(new_platform, "127.0.0.1", 4714, 482915, {"Jörg"}, brought, c.brings == Ask))
            << c.what;
        again.poll_join();
        host.pump();
        const Session::JoinState state = again.poll_join();
        EXPECT_EQ(host.peer_present(1), c.back) << c.what;
        EXPECT_EQ(state, c.back ? Session::JoinState::Started : Session::JoinState::Refused)
            << c.what;
        if (!c.back) {
            EXPECT_EQ(again.refusal(), network::Refusal::SeatOwned) << c.what;
            EXPECT_EQ(network::refusal_text(int(again.refusal())),
                      "Der Platz gehört einem anderen Rechner.");
        }
        EXPECT_EQ(state::game_check_value(), before) << c.what;
        ASSERT_EQ(host_platform.boxes.size(), c.host_says ? 1u : 0u) << c.what;
        if (c.host_says) {
            EXPECT_EQ(host_platform.boxes[0].text, "Jörg möchte wieder mitspielen. Zulassen?");
            EXPECT_EQ(host_platform.boxes[0].buttons, "Ja|Nein");
            EXPECT_EQ(host_platform.boxes[0].default_button, 2) << "Nein unless he says Ja";
        }
        // Back with his secret he keeps it; let in without it he gets a new one, and the old
        // secret is worth nothing from now on.
        const std::string given = again.seat_secret();
        if (c.back) {
            EXPECT_EQ(given == secret, c.brings == Right) << c.what;
            EXPECT_EQ(given.size(), network::kSecretBytes) << c.what;
        }
        if (c.brings == Ask && c.back) {
            again.end();
            host.pump();
            Session old;
            ASSERT_TRUE(old.join(joerg_platform, "127.0.0.1", 4714, 482915, {"Jörg"}, secret));
            old.poll_join();
            host.pump();
            EXPECT_EQ(old.poll_join(), Session::JoinState::Refused);
            EXPECT_EQ(old.refusal(), network::Refusal::SeatOwned);
        }
        // No line of the log holds a secret.
        for (const std::string& line : host.log()) {
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
            if (c.back) {
                EXPECT_EQ(line.find(given), std::string::npos) << line;
            }
        }
        again.end();
        TearDown();
    }
}

// brontal-host has nobody to ask: a request is refused without a box. A spectator needs no
// secret to come back.
TEST_F(Gate, AServerRefusesARequestAndASpectatorNeedsNoSecret) {
    using network::Session;
    host.end();
    ASSERT_TRUE(host.host(host_platform, 4714, 482915, {"Anna"}, false));
    headless::HeadlessServices joerg_platform, watch_platform;
    Session joerg, watcher, again;
    ASSERT_TRUE(joerg.join(joerg_platform, "127.0.0.1", 4714, 482915, {"Jörg"}));
    ASSERT_TRUE(watcher.join(watch_platform, "127.0.0.1", 4714, 482915, {}));
    joerg.poll_join();
    watcher.poll_join();
    host.poll_lobby();
    ASSERT_EQ(watcher.poll_join(), Session::JoinState::Joined);
    EXPECT_TRUE(watcher.seat_secret().empty());
    network::fill_player_table(host.seat_names(), host.seat_owners());
    host.begin_as_host(77);
    joerg.end();
    watcher.end();
    host.pump();
    ASSERT_TRUE(again.join(joerg_platform, "127.0.0.1", 4714, 482915, {"Jörg"}, "", true));
    again.poll_join();
    host.pump();
    EXPECT_EQ(again.poll_join(), Session::JoinState::Refused);
    EXPECT_EQ(again.refusal(), network::Refusal::SeatOwned);
    EXPECT_TRUE(host_platform.boxes.empty());
    EXPECT_EQ(logged("hier entscheidet niemand"), 1u);
    Session back;
    ASSERT_TRUE(back.join(watch_platform, "127.0.0.1", 4714, 482915, {}));
    back.poll_join();
    host.pump();
    EXPECT_EQ(back.poll_join(), Session::JoinState::Started);
    EXPECT_TRUE(host.peer_present(2));
    back.end();
}

// The secrets this computer keeps: one for each host, beside the saved game, readable by its
// user alone; a file the game did not write gives none.
TEST(SeatSecrets, AreKeptForEachHostAndADamagedFileGivesNone) {
    ScratchFolder folder;
    const std::string a(16, 'a'), b = std::string(15, '\0') + "\xff";
    EXPECT_EQ(network::kept_secret("127.0.0.1", 4714), "");
    ASSERT_TRUE(network::keep_secret("127.0.0.1", 4714, a));
    ASSERT_TRUE(network::keep_secret("192.168.1.20", 4714, b));
    EXPECT_EQ(network::kept_secret("127.0.0.1", 4714), a);
    EXPECT_EQ(network::kept_secret("192.168.1.20", 4714), b);
    EXPECT_EQ(network::kept_secret("127.0.0.1", 4715), "");
    ASSERT_TRUE(network::keep_secret("127.0.0.1", 4714, b));
    EXPECT_EQ(network::kept_secret("127.0.0.1", 4714), b);
    struct stat st {};
    ASSERT_EQ(::stat(state::kSeatSecretFile, &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(std::filesystem::exists(std::string(state::kSeatSecretFile) + ".tmp"));
    const std::string written = ScratchFolder::read_file(state::kSeatSecretFile);
    EXPECT_EQ(written,
              "127.0.0.1 4714 000000000000000000000000000000ff\r\n"
              "192.168.1.20 4714 000000000000000000000000000000ff\r\n");
    EXPECT_FALSE(network::keep_secret("127.0.0.1", 4714, "short"));
    EXPECT_FALSE(network::keep_secret("a b", 4714, a));
    for (const char* damaged :
         {"127.0.0.1 4714 00000000000000000000000000000ff\r\n",
          "127.0.0.1 4714 000000000000000000000000000000fg\r\n",
          "127.0.0.1 4714 000000000000000000000000000000FF\r\n",
          "127.0.0.1 70000 000000000000000000000000000000ff\r\n",
          "127.0.0.1  4714 000000000000000000000000000000ff\r\n",
          "127.0.0.1 4714 000000000000000000000000000000ff x\r\n", "127.0.0.1 4714\r\n",
          "127.0.0.1 4714 000000000000000000000000000000ff\r\nnonsense\r\n"}) {
        ScratchFolder::write_file(state::kSeatSecretFile, damaged);
        EXPECT_EQ(network::kept_secret("127.0.0.1", 4714), "") << damaged;
    }
}

}  // namespace
