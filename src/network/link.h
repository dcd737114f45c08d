// link.h: one connection of a network game, as the session keeps it: the host's to each joined
// game, a joined game's to the host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "network/message.h"

namespace network {

struct Link {
    int conn = 0;
    FrameReader reader;
    int peer = 0;
    std::vector<std::string> names;
    std::string address;  // host: where the connection comes from
    std::string secret;   // host: that of the computer that holds these seats
    int64_t opened = 0;   // host: when the connection was accepted
    bool joined = false;
    bool gone = false;
    std::deque<Message> answers;          // Answers not yet played
    size_t next_entry = 0;                // in answers.front()
    int64_t next_count = 0;               // repeats of that entry already played
    size_t queued = 0;                    // bytes of answers waiting
    std::map<uint32_t, uint64_t> checks;  // host: turn checks waiting for the host's own
    int64_t heard = 0;
    int64_t gone_at = 0;
};

// The whole state of a game as its chunks come from the host.
struct StateInbox {
    enum class Piece { Bad, More, Whole };
    std::string bytes;
    uint32_t total = 0, turn = 0;
    StatePurpose purpose = StatePurpose::Start;
    bool ready = false;
    // A chunk that starts a state, or that follows the one before it.
    Piece add(const Message& m);
};

// The names of a link's seats as the log says them.
std::string names_of(const std::vector<std::string>& names);

// A connection that has not joined says a hello within this time of opening, or it goes.
constexpr int64_t kHelloMs = 10000;
// Every game's platform says it is still there once a second, also while its player thinks
// over a message box; one that has said nothing for four seconds has gone, even with its
// connection still open (a pulled cable, a computer that stands still): the others notice
// within five seconds of its last word. A closed connection is noticed at once.
constexpr int64_t kPingMs = 1000;
constexpr int64_t kSilentMs = 4000;

}  // namespace network
