// Every bound of the network game and the journal, tried one below, at and one above it: the
// size of a frame, the length of a journal line and of a text, the silence after which a
// computer counts as gone, the minute before the computer plays a gone player's seat, the
// answers a joined game may queue and the check values that may wait for the host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "journal/journal_file.h"
#include "network/lobby.h"
#include "network/message.h"
#include "network/session.h"
#include "network/state_blob.h"
#include "platform/headless/headless_services.h"
#include "scratch_folder.h"
#include "state/game.h"
#include "state/map.h"
#include "state/player_table.h"
#include "state/saved_game.h"
#include "ui/program_end.h"

namespace {

using journal::Kind;
using network::Message;
using network::Type;

std::string be(uint64_t v, int bytes) {
    std::string s;
    for (int k = bytes - 1; k >= 0; --k) s += char((v >> (8 * k)) & 0xff);
    return s;
}

std::string frame(uint8_t type, const std::string& payload) {
    return be(payload.size() + 1, 4) + char(type) + payload;
}

network::FrameReader::Result read_one(const std::string& bytes, Message& m) {
    network::FrameReader r;
    r.feed(bytes);
    return r.next(m);
}

const char* said(bool good) {
    return good ? "read" : "refused";
}

// A state chunk whose frame (type byte and payload) is `length` bytes long.
std::string state_chunk_frame(size_t length) {
    const size_t data = length - 1 - 17;
    return frame(
        5, be(1, 1) + be(1, 4) + be(data, 4) + be(0, 4) + be(data, 4) + std::string(data, 's'));
}

TEST(Limits, FramesUpTo64KiBAreReadAndOneByteMoreIsNot) {
    const struct {
        size_t length;
        bool good;
    } cases[] = {{65535, true}, {65536, true}, {65537, false}};
    for (const auto& c : cases) {
        Message m;
        const auto r = read_one(state_chunk_frame(c.length), m);
        EXPECT_EQ(r == network::FrameReader::Result::Message, c.good)
            << "a frame of " << c.length << " bytes: " << said(c.good) << " expected";
        if (c.good) {
            EXPECT_EQ(m.data.size(), c.length - 18);
        }
    }
}

// The numbers a message carries, each at its bound and one beyond.
TEST(Limits, EveryNumberOfAMessageIsReadUpToItsBound) {
    const std::string hello_head = be(network::kProtocol, 2) + be(network::kGameVersion, 2);
    const auto hello = [&](uint32_t code, const std::vector<std::string>& names) {
        std::string p = hello_head + be(code, 4) + be(names.size(), 1);
        for (const std::string& n : names) p += be(n.size(), 2) + n;
        return frame(1, p + be(0, 1));  // no claim to a seat: a first join
    };
    const auto start = [](size_t seats, uint8_t owner) {
        std::string p = be(1, 8) + be(seats, 1);
        for (size_t k = 0; k < seats; ++k) p += char(k == 0 ? owner : 0);
        return frame(4, p);
    };
    const auto state_total = [](uint32_t total) {
        return frame(5, be(1, 1) + be(1, 4) + be(total, 4) + be(0, 4) + be(1, 4) + "a");
    };
    const auto check_of_turn = [](uint64_t turn) { return frame(7, be(turn, 4) + be(0, 8)); };
    const auto control_text = [](size_t n) {
        return frame(6, be(1, 4) + be(1, 2) + "t\x02" + be(n, 2) + std::string(n, 'a'));
    };
    std::vector<std::string> sixteen, seventeen;
    for (int k = 0; k < 17; ++k) (k < 16 ? sixteen : seventeen).push_back("P" + std::to_string(k));
    seventeen.insert(seventeen.begin(), sixteen.begin(), sixteen.end());
    std::vector<std::string> fifteen(sixteen.begin(), sixteen.end() - 1);
    const struct {
        const char* what;
        std::string bytes;
        bool good;
    } cases[] = {
        {"join code 999998", hello(999998, {"Anna"}), true},
        {"join code 999999", hello(999999, {"Anna"}), true},
        {"join code 1000000", hello(1000000, {"Anna"}), false},
        {"a name of 39 bytes", hello(1, {std::string(39, 'n')}), true},
        {"a name of 40 bytes", hello(1, {std::string(40, 'n')}), true},
        {"a name of 41 bytes", hello(1, {std::string(41, 'n')}), false},
        {"a name of 20 two-byte letters", hello(1, {[] {
                                                    std::string s;
                                                    for (int k = 0; k < 20; ++k) s += "ä";
                                                    return s;
                                                }()}),
         true},
        {"15 seats in a hello", hello(1, fifteen), true},
        {"16 seats in a hello", hello(1, sixteen), true},
        {"17 seats in a hello", hello(1, seventeen), false},
        {"peer 14", frame(2, be(14, 1) + be(0, 1)), true},
        {"peer 15", frame(2, be(15, 1) + be(0, 1)), true},
        {"peer 16", frame(2, be(16, 1) + be(0, 1)), false},
        {"a start of 16 seats", start(16, 0), true},
        {"a start of 17 seats", start(17, 0), false},
        {"seat owner 15", start(2, 15), true},
        {"seat owner 16", start(2, 16), false},
        {"a state of 4 MiB less one byte", state_total((4u << 20) - 1), true},
        {"a state of 4 MiB", state_total(4u << 20), true},
        {"a state of 4 MiB and one byte", state_total((4u << 20) + 1), false},
        {"turn 2^30 - 1", check_of_turn((1u << 30) - 1), true},
        {"turn 2^30", check_of_turn(1u << 30), true},
        {"turn 2^30 + 1", check_of_turn((1u << 30) + 1), false},
        {"a control text of 999 bytes", control_text(999), true},
        {"a control text of 1000 bytes", control_text(1000), true},
        {"a control text of 1001 bytes", control_text(1001), false},
        {"waiting for seat 15", frame(10, be(15, 1)), true},
        {"waiting for seat 16", frame(10, be(16, 1)), true},
        {"waiting for seat 17", frame(10, be(17, 1)), false},
    };
    for (const auto& c : cases) {
        Message m;
        EXPECT_EQ(read_one(c.bytes, m) == network::FrameReader::Result::Message, c.good)
            << c.what << ": " << said(c.good) << " expected";
    }
}

// A journal with one answer line of `length` bytes (without its LF): a text of the control.
std::string journal_with_line(size_t length) {
    journal::Header h;
    h.start.saved_game = "x\r\n";
    return journal::header_text(h) + "t " + std::string(length - 2, 'a') + "\n" +
           journal::turn_line(1, 5) + "\n";
}

TEST(Limits, AJournalLineOf4096BytesIsReadAndOneLongerIsRefused) {
    const struct {
        size_t length;
        bool good;
    } cases[] = {{4095, true}, {4096, true}, {4097, false}};
    for (const auto& c : cases) {
        journal::Journal j;
        std::string reason;
        const bool read = journal::read_journal(journal_with_line(c.length), j, reason);
        EXPECT_EQ(read, c.good) << "a line of " << c.length << " bytes: " << reason;
        if (read) {
            ASSERT_EQ(j.ended_turns, 1);
            journal::TurnReader turns(j);
            journal::Turn first;
            ASSERT_TRUE(turns.next(first));
            const int t = journal::kind_index('t');
            ASSERT_EQ(first.answers[t].size(), 1u);
            EXPECT_EQ(first.answers[t][0].text.size(), c.length - 2);
        } else {
            EXPECT_NE(reason.find("Ein Eintrag im Protokoll ist zu lang"), std::string::npos)
                << reason;
        }
    }
}

TEST(Limits, ATextOfTheJournalIsCutAfter1000Bytes) {
    const struct {
        size_t length, kept;
    } cases[] = {{999, 999}, {1000, 1000}, {1001, 1000}, {4000, 1000}};
    for (const auto& c : cases)
        EXPECT_EQ(journal::cut_text(std::string(c.length, 'z')).size(), c.kept) << c.length;
}

// Answers of turn 1 that the game counts at 4 MiB and `beyond` bytes, in frames of 60: control
// texts of 1000 bytes count 1012 each (12 and the text), the last one makes up the rest.
std::vector<Message> answers_of_4_mib(long beyond) {
    const size_t full = 4u << 20, each = 1012, whole = full / each, rest = full - whole * each;
    std::vector<network::Entry> entries;
    for (size_t k = 0; k <= whole; ++k) {
        network::Entry e;
        e.kind = Kind::ControlText;
        e.answer.text = std::string(k < whole ? each - 12 : size_t(long(rest) - 12 + beyond), 'a');
        entries.push_back(e);
    }
    std::vector<Message> frames;
    for (size_t at = 0; at < entries.size(); at += 60) {
        Message m;
        m.type = Type::Answers;
        m.turn = 1;
        m.entries.assign(entries.begin() + long(at),
                         entries.begin() + long(std::min(at + 60, entries.size())));
        frames.push_back(std::move(m));
    }
    return frames;
}

// A host (Anna, row 1) and Jörg's game joined at the other end of a raw connection (row 2),
// the game begun, the host's clock at 100 s. `acting`: whose turn it is.
class HostAtItsBounds : public ::testing::Test {
  protected:
    void start(int acting) {
        state::game = state::Game{};
        ui::set_services(&host_platform);
        state::fill_fixed_positions();
        host_platform.now = 100000;
        client_platform.now = 100000;
        ASSERT_TRUE(host.host(host_platform, 4791, 5, {"Anna"}));
        peer = client_platform.net_connect("127.0.0.1", 4791);
        Message hello;
        hello.type = Type::Hello;
        hello.code = 5;
        hello.names = {"Jörg"};
        client_platform.net_send(peer, network::encode(hello));
        host.poll_lobby();
        ASSERT_TRUE(host.peer_present(1));
        // Jörg's game says "still there" by itself, as a platform does.
        Message ping;
        ping.type = Type::Ping;
        client_platform.net_keepalive(peer, network::encode(ping), 1000);
        network::fill_player_table(host.seat_names(), host.seat_owners());
        host.begin_as_host(91);
        state::game.players.current = acting;
        host.pump();
    }
    void TearDown() override {
        host.end();
        client_platform.leave_network();
        ui::set_services(nullptr);
    }
    void say(const Message& m) { client_platform.net_send(peer, network::encode(m)); }
    bool dropped_for(const std::string& why) const {
        for (const std::string& line : host.log())
            if (line.find("getrennt: " + why) != std::string::npos) return true;
        return false;
    }

    headless::HeadlessServices host_platform, client_platform;
    network::Session host;
    int peer = 0;
};

// Jörg's game stands still (a pulled cable): after 4 s of silence it has gone, not before.
TEST_F(HostAtItsBounds, AJoinedGameSilentFor4SecondsIsStillThereAndOneMillisecondMoreIsGone) {
    const struct {
        int64_t silent_ms;
        bool present;
    } cases[] = {{3999, true}, {4000, true}, {4001, false}};
    for (const auto& c : cases) {
        start(1);
        client_platform.frozen = true;
        host_platform.now += c.silent_ms;
        host.pump();
        EXPECT_EQ(host.peer_present(1), c.present) << c.silent_ms << " ms of silence";
        EXPECT_EQ(dropped_for("schweigt seit 4 Sekunden"), !c.present) << c.silent_ms;
        TearDown();
    }
}

// Jörg's computer goes in his turn: for a minute every screen waits for it, then the computer
// of the game plays his seat at the host.
TEST_F(HostAtItsBounds, TheComputerPlaysAGoneSeatAfterExactlyOneMinute) {
    const struct {
        int64_t after_ms;
        bool stands_in;
    } cases[] = {{59999, false}, {60000, true}, {60001, true}};
    for (const auto& c : cases) {
        start(2);
        ASSERT_FALSE(host.local_acting());
        client_platform.net_close(peer);
        host.pump();
        ASSERT_FALSE(host.peer_present(1));
        const int64_t gone = host_platform.now;
        host_platform.now = gone + c.after_ms;
        EXPECT_EQ(host.local_acting(), c.stands_in) << c.after_ms << " ms after he went";
        EXPECT_EQ(host.standing_in(), c.stands_in) << c.after_ms;
        // The wait of the screens wakes just after the minute, not before it.
        if (!c.stands_in) {
            EXPECT_EQ(host.quiet_wait_ms(), 2) << c.after_ms;
        }
        TearDown();
    }
}

// Jörg's turn: his answers queue at the host until its game asks for them. Up to 4 MiB (as the
// host counts them: 12 bytes and the text for a control text) may wait; a byte more drops him.
TEST_F(HostAtItsBounds, AnswersUpTo4MiBMayWaitAndOneByteMoreDropsTheGame) {
    const struct {
        long beyond;  // bytes beyond the bound
        bool present;
    } cases[] = {{-1, true}, {0, true}, {1, false}};
    for (const auto& c : cases) {
        start(2);
        for (const Message& m : answers_of_4_mib(c.beyond)) {
            say(m);
            host.pump();
        }
        EXPECT_EQ(host.peer_present(1), c.present) << c.beyond << " bytes beyond 4 MiB";
        EXPECT_EQ(dropped_for("zu viele Antworten"), !c.present) << c.beyond;
        TearDown();
    }
}

// Check values of turns the host has not ended yet wait for it: 64 of them may, and a check
// value at most 1000 turns ahead.
TEST_F(HostAtItsBounds, SixtyFourCheckValuesMayWaitForTheHostAndNoMore) {
    const struct {
        int checks;
        bool present;
    } cases[] = {{63, true}, {64, true}, {65, false}};
    for (const auto& c : cases) {
        start(1);
        for (int k = 1; k <= c.checks; ++k) {
            Message m;
            m.type = Type::TurnCheck;
            m.turn = uint32_t(k);
            m.check = uint64_t(k) * 7;
            say(m);
        }
        host.pump();
        EXPECT_EQ(host.peer_present(1), c.present) << c.checks << " check values waiting";
        EXPECT_EQ(dropped_for("zu viele Prüfwerte"), !c.present) << c.checks;
        TearDown();
    }
}

TEST_F(HostAtItsBounds, ACheckValueMayComeUpTo1000TurnsAhead) {
    const struct {
        uint32_t turn;
        bool present;
    } cases[] = {{1000, true}, {1001, true}, {1002, false}};  // the host is in turn 1
    for (const auto& c : cases) {
        start(1);
        Message m;
        m.type = Type::TurnCheck;
        m.turn = c.turn;
        say(m);
        host.pump();
        EXPECT_EQ(host.peer_present(1), c.present) << "a check value of turn " << c.turn;
        EXPECT_EQ(dropped_for("Prüfwert außerhalb des Spiels"), !c.present) << c.turn;
        TearDown();
    }
}

// What the host said to Jörg's game since the last time, but its "still there".
std::vector<Message> heard_by(headless::HeadlessServices& client, int conn,
                              network::FrameReader& reader) {
    reader.feed(client.net_receive(conn, 1 << 24));
    std::vector<Message> out;
    Message m;
    while (reader.next(m) == network::FrameReader::Result::Message)
        if (m.type != Type::Ping) out.push_back(m);
    return out;
}

// The host keeps its check values of the last 32 turns: Jörg's game, far behind, may show it
// one of those and hears its verdict; an older one drops it.
TEST_F(HostAtItsBounds, TheHostAnswersCheckValuesOfItsLast32Turns) {
    const struct {
        uint32_t turn;
        bool present;
    } cases[] = {{10, true}, {9, true}, {8, false}};  // 40 turns have ended
    for (const auto& c : cases) {
        start(1);
        for (int k = 0; k < 40; ++k) host.turn_ended();
        network::FrameReader reader;
        heard_by(client_platform, peer, reader);
        Message m;
        m.type = Type::TurnCheck;
        m.turn = c.turn;
        m.check = state::game_check_value();
        say(m);
        host.pump();
        EXPECT_EQ(host.peer_present(1), c.present) << "a check value of turn " << c.turn;
        EXPECT_EQ(dropped_for("Prüfwert eines vergessenen Zuges"), !c.present) << c.turn;
        const std::vector<Message> got = heard_by(client_platform, peer, reader);
        bool verdict = false;
        for (const Message& g : got) verdict |= g.type == Type::Verdict && g.turn == c.turn && g.ok;
        EXPECT_EQ(verdict, c.present) << c.turn;
        TearDown();
    }
}

// The host keeps its state of the last 8 turns: Jörg's game that differs after one of those
// gets that state; one that differs after an older turn cannot be put right that way and is
// dropped (it may join again and gets the game where it stands). Never a verdict against it
// without the state that mends it.
TEST_F(HostAtItsBounds, AGameThatDiffersGetsTheStateOfTheLast8TurnsOrIsDropped) {
    const struct {
        uint32_t turn;
        bool corrected;
    } cases[] = {{14, true}, {13, true}, {12, false}};  // 20 turns have ended
    for (const auto& c : cases) {
        start(1);
        for (int k = 0; k < 20; ++k) host.turn_ended();
        network::FrameReader reader;
        heard_by(client_platform, peer, reader);
        Message m;
        m.type = Type::TurnCheck;
        m.turn = c.turn;
        m.check = state::game_check_value() ^ 1;
        say(m);
        host.pump();
        std::string state;
        bool against = false;
        for (const Message& g : heard_by(client_platform, peer, reader)) {
            against |= g.type == Type::Verdict && g.turn == c.turn && !g.ok;
            if (g.type == Type::StateChunk && g.purpose == network::StatePurpose::Correction &&
                g.turn == c.turn)
                state += g.data;
        }
        EXPECT_EQ(host.peer_present(1), c.corrected) << "differs after turn " << c.turn;
        EXPECT_EQ(against, c.corrected) << c.turn;
        EXPECT_EQ(state == network::state_bytes(network::current_state()), c.corrected) << c.turn;
        TearDown();
    }
}

// The host sends what its player answers in messages that stay within a frame, however many
// long answers come before a flush: each is read whole at the other end, in order.
TEST_F(HostAtItsBounds, TheAnswersTheHostSendsStayWithinAFrame) {
    start(1);
    ASSERT_TRUE(host.local_acting());
    network::FrameReader reader;
    heard_by(client_platform, peer, reader);
    for (int k = 0; k < 300; ++k)
        host.emit(Kind::ControlText, journal::answer_of_text(std::string(1000, k % 2 ? 'a' : 'b')));
    host.flush();
    size_t entries = 0;
    const std::string bytes = client_platform.net_receive(peer, 1 << 24);
    // Every frame's length, as it came.
    for (size_t at = 0; at + 4 <= bytes.size();) {
        size_t length = 0;
        for (int k = 0; k < 4; ++k)
            length = length << 8 | static_cast<unsigned char>(bytes[at + k]);
        EXPECT_LE(length, 65536u);
        at += 4 + length;
    }
    reader.feed(bytes);
    Message m;
    network::FrameReader::Result r;
    while ((r = reader.next(m)) == network::FrameReader::Result::Message)
        if (m.type == Type::Answers) entries += m.entries.size();
    EXPECT_EQ(r, network::FrameReader::Result::NeedMore);
    EXPECT_EQ(entries, 300u);
}

// Jörg's game (row 2) has joined a host that is a raw connection here: the host said welcome,
// the start and the state; Anna (row 1) acts. The clocks at 100 s.
class JoinedAtItsBounds : public ::testing::Test {
  protected:
    void start() {
        state::game = state::Game{};
        ui::set_services(&joerg_platform);
        state::fill_fixed_positions();
        network::fill_player_table({"Anna", "Jörg"}, {0, 1});
        host_platform.now = joerg_platform.now = 100000;
        const int listener = host_platform.net_listen(4797);
        ASSERT_NE(listener, 0);
        ASSERT_TRUE(joerg.join(joerg_platform, "127.0.0.1", 4797, 5, {"Jörg"}));
        host = host_platform.net_accept(listener);
        ASSERT_NE(host, 0);
        joerg.poll_join();  // the hello
        Message m;
        m.type = Type::Welcome;
        m.peer = 1;
        say(m);
        m = {};
        m.type = Type::Start;
        m.game_id = 97;
        m.owners = {0, 1};
        say(m);
        const std::string state = network::state_bytes(network::current_state());
        m = {};
        m.type = Type::StateChunk;
        m.purpose = network::StatePurpose::Start;
        m.total = uint32_t(state.size());
        for (uint32_t at = 0; at < state.size(); at += 60000) {
            m.offset = at;
            m.data = state.substr(at, 60000);
            say(m);
        }
        Message ping;
        ping.type = Type::Ping;
        host_platform.net_keepalive(host, network::encode(ping), 1000);
        ASSERT_EQ(joerg.poll_join(), network::Session::JoinState::Started);
        joerg.battlefield_open();
        joerg.pump();
    }
    void TearDown() override {
        joerg.end();
        host_platform.leave_network();
        joerg_platform.leave_network();
        ui::set_services(nullptr);
    }
    void say(const Message& m) { host_platform.net_send(host, network::encode(m)); }
    // Reads what came; whether Jörg's game lost the host on it.
    bool lost_on_pump() {
        try {
            joerg.pump();
        } catch (const ui::ProgramEnd&) {
            return true;
        }
        return false;
    }
    bool said(const std::string& part) const {
        for (const std::string& line : joerg.log())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    const ScratchFolder folder;  // where the game is kept when the host is lost
    headless::HeadlessServices host_platform, joerg_platform;
    network::Session joerg;
    int host = 0;
};

TEST_F(JoinedAtItsBounds, AHostSilentFor4SecondsIsStillThereAndOneMillisecondMoreIsLost) {
    const struct {
        int64_t silent_ms;
        bool lost;
    } cases[] = {{3999, false}, {4000, false}, {4001, true}};
    for (const auto& c : cases) {
        start();
        const size_t before = joerg.log().size();
        host_platform.frozen = true;
        joerg_platform.now += c.silent_ms;
        EXPECT_EQ(lost_on_pump(), c.lost) << c.silent_ms << " ms of silence";
        EXPECT_EQ(joerg.log().size() > before && said("der Gastgeber schweigt seit 4 Sekunden"),
                  c.lost)
            << c.silent_ms;
        host_platform.frozen = false;
        TearDown();
    }
}

// The host's answers of Anna's turn queue at Jörg's game until it asks for them: up to 4 MiB as
// the game counts them, as at the host.
TEST_F(JoinedAtItsBounds, AnswersUpTo4MiBMayWaitAndOneByteMoreLosesTheHost) {
    const struct {
        long beyond;
        bool lost;
    } cases[] = {{-1, false}, {0, false}, {1, true}};
    for (const auto& c : cases) {
        start();
        bool lost = false;
        for (const Message& m : answers_of_4_mib(c.beyond)) {
            if (lost) break;
            say(m);
            lost = lost_on_pump();
        }
        EXPECT_EQ(lost, c.lost) << c.beyond << " bytes beyond 4 MiB";
        TearDown();
    }
}

}  // namespace
