// message.h: what the games of a network game say to each other, and the one reader that
// takes it off the wire.
//
// A message is a frame: 4 bytes of length (big-endian, the type byte and the payload, at most
// 64 KiB), a type byte, the payload. The reader is total: it checks every field before the game
// sees any of it and refuses a frame with an unknown type, a wrong length, a value out of range
// or a text too long. No message names a file, a path or a command: refusals travel as numbers
// and each game says them in its own words.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "journal/journal_file.h"

namespace network {

// The language the games speak, and the version of the game itself ("1.02"): both must be the
// host's for a game to join. Protocol 2: the hello and the welcome carry the seats' secret.
constexpr uint16_t kProtocol = 2;
constexpr uint16_t kGameVersion = 102;

constexpr size_t kMaxFrame = 64 * 1024;  // type byte and payload
constexpr size_t kMaxNameBytes = 40;     // a seat's name, UTF-8
constexpr int kMaxSeats = 16;
constexpr int kMaxPeers = 15;  // joined games besides the host
// The whole state of a game travels in chunks; no game state is near this big.
constexpr uint32_t kMaxStateBytes = 4u << 20;
constexpr uint32_t kMaxTurn = 1u << 30;
constexpr uint32_t kMaxJoinCode = 999999;
// The secret of a computer's seats: 128 bits from the system's random source.
constexpr size_t kSecretBytes = 16;
// No hello is longer: a connection that has not joined may send no more.
constexpr size_t kMaxHelloBytes = 1024;
// The longest wait a refusal asks for after wrong join codes, in seconds.
constexpr int kMaxRetrySeconds = 60;

enum class Type : uint8_t {
    Hello = 1,   // a game asks to join: versions, the join code, the names of its seats (none
                 // for a spectator), and what shows that the seats are its own
    Welcome,     // the host takes it: its number among the peers and the secret of its seats
    Refused,     // the host does not: why, as a number
    Start,       // the game begins: its name, which peer holds each seat
    StateChunk,  // a part of the whole state (the start, a correction, a rejoin)
    Answers,     // answers of the acting seat, in the order the game asked for them
    TurnCheck,   // a peer's check value at the end of a turn
    Verdict,     // the host agrees with it (ok), or sends its own state after this
    Ping,        // still there
    Waiting,     // every screen waits for the player of a seat (0: for nobody any more)
};
constexpr uint8_t kLastType = static_cast<uint8_t>(Type::Waiting);

// TooManyCodes: after wrong join codes the address must wait (Message::wait_s); SeatOwned: the
// seats are another computer's.
enum class Refusal : uint8_t {
    WrongCode = 1,
    OtherVersion,
    Full,
    BadNames,
    Started,
    TooManyCodes,
    SeatOwned,
    // The joining game's own, never on the wire: the host did not show the certificate whose
    // fingerprint the joining game was given.
    WrongHost
};
constexpr uint8_t kLastRefusal = static_cast<uint8_t>(Refusal::SeatOwned);
// Never sent: a joining computer that generates the host's battlefield otherwise leaves.
constexpr Refusal kOtherBattlefield = static_cast<Refusal>(100);

// What a hello brings to take seats back in a game under way: nothing (a first join, a
// spectator), the secret the host gave this computer, or a request that the host's player
// decide.
enum class Claim : uint8_t { None = 0, Secret, Ask };
constexpr uint8_t kLastClaim = static_cast<uint8_t>(Claim::Ask);

// Why the state travels.
enum class StatePurpose : uint8_t { Start = 1, Correction, Rejoin };

// One answer and how many times in a row it came (answer.count).
struct Entry {
    journal::Kind kind = journal::Kind::NoEvent;
    journal::Answer answer;
    bool operator==(const Entry& o) const {
        return kind == o.kind && answer == o.answer && answer.count == o.answer.count;
    }
};

struct Message {
    Type type = Type::Ping;
    // Hello
    uint16_t protocol = kProtocol;
    uint16_t game_version = kGameVersion;
    uint32_t code = 0;
    std::vector<std::string> names;
    Claim claim = Claim::None;
    // Hello with Claim::Secret, Welcome of a game with seats: kSecretBytes bytes; else empty
    std::string secret;
    // Welcome: the peer's number, 1 to kMaxPeers, and the game's battlefield (-1 for Brontal,
    // which a host before new battlefields names by saying nothing) with its check value
    int peer = 0;
    int64_t battlefield = -1;
    uint64_t battlefield_check = 0;
    // Refused; for TooManyCodes the seconds to wait, 1 to kMaxRetrySeconds
    Refusal refusal = Refusal::WrongCode;
    int wait_s = 0;
    // Start: the game's name and, seat by seat, the peer that plays it (0: the host)
    uint64_t game_id = 0;
    std::vector<uint8_t> owners;
    // StateChunk
    StatePurpose purpose = StatePurpose::Start;
    uint32_t total = 0, offset = 0;
    std::string data;
    // Answers, TurnCheck, Verdict, StateChunk: the turn, counted from 1 where the game began
    uint32_t turn = 1;
    std::vector<Entry> entries;
    uint64_t check = 0;  // TurnCheck
    bool ok = true;      // Verdict
    int seat = 0;        // Waiting: 0 to kMaxSeats
};

// The battlefield of the game here and its check value, into a Welcome.
void name_battlefield(Message& welcome);

// The whole frame of a message, length first.
std::string encode(const Message& m);

// Reads a type byte and its payload; false for anything not exactly a valid message.
bool parse(uint8_t type, const std::string& payload, Message& out);

// Collects the bytes of one connection and hands out whole messages.
class FrameReader {
  public:
    enum class Result { Message, NeedMore, Bad };
    void feed(const std::string& bytes) { buffer_ += bytes; }
    // The next whole message; Bad for a frame of a wrong length or an invalid message (the
    // connection is then of no use any more).
    Result next(Message& out);
    size_t buffered() const { return buffer_.size() - used_; }

  private:
    std::string buffer_;
    size_t used_ = 0;
};

// Whether a seat's name may travel: 1 to kMaxNameBytes bytes of UTF-8 without control
// characters.
bool valid_name(const std::string& name);

}  // namespace network
