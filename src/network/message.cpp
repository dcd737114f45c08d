/*
 * Turns a Message into the bytes of one frame and back. encode appends the payload for the
 * message's type and puts a length and the type byte in front. In the other direction
 * FrameReader::next cuts one complete frame out of its buffer and hands type and payload to parse,
 * which runs the reader for that type over a Cursor. The readers take the fields in exactly the
 * order encode writes them, so both sides have to change together. Missing bytes or a value out of
 * its range reject the whole message.
 */
#include "network/message.h"

#include "landscape/in_play.h"
#include "state/battlefield.h"
#include "state/game.h"

namespace network {

namespace {

// --- Writing ---
void put8(std::string& s, uint32_t v) {
    // Keeps the low eight bits only; put16 and put32 rely on this when they pass the whole value a
    // second time for its lower part.
    s += static_cast<char>(v & 0xff);
}
void put16(std::string& s, uint32_t v) {
    // High byte first: 0x1234 goes out as 12 34. Cursor and FrameReader::next put the bytes
    // together in the same order.
    put8(s, v >> 8);
    put8(s, v);
}
void put32(std::string& s, uint32_t v) {
    put16(s, v >> 16);
    put16(s, v);
}
void put64(std::string& s, uint64_t v) {
    put32(s, uint32_t(v >> 32));
    put32(s, uint32_t(v));
}
// Small numbers in few bytes: seven bits a byte, zig-zag for the sign.
void put_varint(std::string& s, int64_t v) {
    // Folds the sign into the lowest bit so that small negative numbers stay short too: 3 becomes
    // 6 and -3 becomes 5.
    uint64_t u = (uint64_t(v) << 1) ^ uint64_t(v >> 63);
    // The lowest seven bits go first, and 0x80 marks that more follow. 300 folds to 600, which is
    // written as d8 04.
    while (u >= 0x80) {
        put8(s, uint32_t(u & 0x7f) | 0x80);
        u >>= 7;
    }
    put8(s, uint32_t(u));
}
void put_text(std::string& s, const std::string& t) {
    // The length counts bytes, not characters, and has 16 bits. The readers allow less:
    // kMaxNameBytes for a name, kMaxAnswerText for an answer.
    put16(s, uint32_t(t.size()));
    s += t;
}

// --- Reading: every read checks that the bytes are there ---
class Cursor {
  public:
    explicit Cursor(const std::string& s) : s_(s) {}
    bool u8(uint32_t& v) {
        if (at_ >= s_.size()) return false;
        // Through unsigned char, since a plain char may be signed and a byte such as 0xff would
        // come out as a huge number.
        v = static_cast<unsigned char>(s_[at_++]);
        return true;
    }
    bool u16(uint32_t& v) {
        uint32_t a, b;
        // When only the first byte is there, it stays consumed. Nothing rewinds, because a failed
        // read makes parse drop the whole message.
        if (!u8(a) || !u8(b)) return false;
        v = a << 8 | b;
        return true;
    }
    bool u32(uint32_t& v) {
        uint32_t a, b;
        if (!u16(a) || !u16(b)) return false;
        v = a << 16 | b;
        return true;
    }
    bool u64(uint64_t& v) {
        uint32_t a, b;
        if (!u32(a) || !u32(b)) return false;
        // Widened before the shift: shifting a 32-bit value by 32 is undefined.
        v = uint64_t(a) << 32 | b;
        return true;
    }
    bool varint(int64_t& v) {
        uint64_t u = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            uint32_t b;
            if (!u8(b)) return false;
            // The tenth byte holds the last bit only; no number is written longer than it needs.
            if (shift == 63 && b > 1) return false;
            u |= uint64_t(b & 0x7f) << shift;
            if (!(b & 0x80)) {
                // A last byte of zero adds nothing: 80 00 would be a second spelling of 0.
                // Refusing it leaves one form for each number.
                if (b == 0 && shift > 0) return false;
                // Undoes the folding of put_varint: 5 gives 2 with all bits flipped, which is -3.
                v = int64_t(u >> 1) ^ -int64_t(u & 1);
                return true;
            }
        }
        return false;
    }
    bool text(std::string& t, size_t longest) {
        uint32_t n;
        // The length is compared with the bytes left before substr, which would otherwise quietly
        // return a shorter text.
        if (!u16(n) || n > longest || n > s_.size() - at_) return false;
        t = s_.substr(at_, n);
        at_ += n;
        return true;
    }
    bool bytes(std::string& t, size_t n) {
        if (n > s_.size() - at_) return false;
        t = s_.substr(at_, n);
        at_ += n;
        return true;
    }
    size_t left() const { return s_.size() - at_; }
    bool done() const { return at_ == s_.size(); }

  private:
    // Only a reference: the string must outlive the cursor, as the payload in parse does.
    const std::string& s_;
    // Never passes the end of the string, so size minus at_ cannot wrap below zero.
    size_t at_ = 0;
};

// The longest text an answer carries: the recorder cuts control texts and media replies there.
constexpr size_t kMaxAnswerText = 1000;
// Highest count read_entry accepts for one entry, 16777216; the lowest is 1.
constexpr int64_t kMaxRepeat = 1 << 24;

// The range depends on the kind, and n is the place of the number within the answer: for an Event
// only the first one must not be negative. Kinds without a rule of their own must fit a 32-bit
// int, without its lowest value.
bool valid_value(journal::Kind k, int n, int64_t v) {
    using journal::Kind;
    if (k == Kind::Clock) return v >= 0 && v <= (int64_t(1) << 40);
    if (k == Kind::FreeMemory) return v >= 0;
    if (k == Kind::Event && n == 0 && v < 0) return false;
    return v >= -2147483647 && v <= 2147483647;
}

bool valid_text(const std::string& t) {
    // Texts go to the game as they were typed; a NUL byte never comes from a control.
    return t.find('\0') == std::string::npos;
}

// Kind letter, count, then either one text or a run of numbers. How many numbers follow is not
// sent, so both computers must get the same kind_numbers for a kind.
void put_entry(std::string& s, const Entry& e) {
    put8(s, static_cast<uint8_t>(e.kind));
    put_varint(s, e.answer.count);
    if (journal::kind_is_text(e.kind)) {
        put_text(s, e.answer.text);
        return;
    }
    for (int n = 0; n < journal::kind_numbers(e.kind); ++n) put_varint(s, e.answer.v[n]);
}

bool read_entry(Cursor& c, Entry& e) {
    uint32_t letter;
    // The letter is checked before it becomes a Kind, because kind_is_text and kind_numbers below
    // decide from it how much to read.
    if (!c.u8(letter) || journal::kind_index(static_cast<char>(letter)) < 0) return false;
    e.kind = static_cast<journal::Kind>(letter);
    if (!c.varint(e.answer.count) || e.answer.count < 1 || e.answer.count > kMaxRepeat)
        return false;
    if (journal::kind_is_text(e.kind))
        return c.text(e.answer.text, kMaxAnswerText) && valid_text(e.answer.text);
    for (int n = 0; n < journal::kind_numbers(e.kind); ++n)
        if (!c.varint(e.answer.v[n]) || !valid_value(e.kind, n, e.answer.v[n])) return false;
    return true;
}

}  // namespace

bool valid_name(const std::string& name) {
    if (name.empty() || name.size() > kMaxNameBytes) return false;
    size_t i = 0;
    while (i < name.size()) {
        const auto b = static_cast<unsigned char>(name[i]);
        if (b < 0x20 || b == 0x7f) return false;
        // One character of UTF-8: its length from the first byte, then continuation bytes.
        const int more = b < 0x80         ? 0
                         : (b >> 5) == 6  ? 1
                         : (b >> 4) == 14 ? 2
                         : (b >> 3) == 30 ? 3
                                          : -1;
        // Refuses a stray continuation byte, the leads c0 and c1 (they would spell an ASCII
        // character in two bytes) and a character cut off by the end of the name. "ü" is c3 bc: c3
        // asks for one more byte, so i moves on by two.
        if (more < 0 || (b >= 0x80 && b < 0xc2) || i + more >= name.size()) return false;
        for (int k = 1; k <= more; ++k)
            if ((static_cast<unsigned char>(name[i + k]) & 0xc0) != 0x80) return false;
        i += 1 + more;
    }
    return true;
}

// Called by the host for every computer that joins, and for one that joins again.
void name_battlefield(Message& welcome) {
    welcome.battlefield = state::game.battlefield;
    if (welcome.battlefield != state::kBrontal)
        welcome.battlefield_check = landscape::battlefield_check_of(welcome.battlefield);
}

std::string encode(const Message& m) {
    std::string p;
    switch (m.type) {
        case Type::Hello:
            put16(p, m.protocol);
            put16(p, m.game_version);
            put32(p, m.code);
            put8(p, uint32_t(m.names.size()));
            for (const std::string& n : m.names) put_text(p, n);
            put8(p, static_cast<uint8_t>(m.claim));
            // Sent without a length: read_hello takes exactly kSecretBytes, so the secret must
            // have that size.
            if (m.claim == Claim::Secret) p += m.secret;
            break;
        case Type::Welcome:
            put8(p, uint32_t(m.peer));
            put8(p, m.secret.empty() ? 0 : 1);
            p += m.secret;
            // A negative number writes nothing, and read_welcome takes a payload that ends here as
            // Brontal. A new field after this one would have to keep that ending recognisable.
            if (m.battlefield >= 0) {
                put8(p, 1);
                put32(p, uint32_t(m.battlefield));
                put64(p, m.battlefield_check);
            }
            break;
        case Type::Refused:
            put8(p, static_cast<uint8_t>(m.refusal));
            if (m.refusal == Refusal::TooManyCodes) put8(p, uint32_t(m.wait_s));
            break;
        case Type::Start:
            put64(p, m.game_id);
            put8(p, uint32_t(m.owners.size()));
            for (uint8_t o : m.owners) put8(p, o);
            break;
        case Type::StateChunk:
            put8(p, static_cast<uint8_t>(m.purpose));
            put32(p, m.turn);
            put32(p, m.total);
            put32(p, m.offset);
            put32(p, uint32_t(m.data.size()));
            p += m.data;
            break;
        case Type::Answers:
            put32(p, m.turn);
            put16(p, uint32_t(m.entries.size()));
            for (const Entry& e : m.entries) put_entry(p, e);
            break;
        case Type::TurnCheck:
            put32(p, m.turn);
            put64(p, m.check);
            break;
        case Type::Verdict:
            put32(p, m.turn);
            put8(p, m.ok ? 1 : 0);
            break;
        case Type::Ping:
            break;
        case Type::Waiting:
            put8(p, uint32_t(m.seat));
            break;
    }
    std::string frame;
    // The length counts the type byte and the payload but not its own four bytes. A Ping has no
    // payload, so its length is 1 and its frame five bytes.
    put32(frame, uint32_t(p.size() + 1));
    put8(frame, static_cast<uint8_t>(m.type));
    return frame + p;
}

namespace {

// --- Reading each kind of message, in the order a game meets them ---

// The versions come first and are read whatever follows, so a game of another version is told
// so rather than that its message was damaged: its hello ends where its versions end.
bool read_hello(Cursor& c, Message& m) {
    uint32_t a = 0, b = 0, count = 0;
    if (!c.u16(a) || !c.u16(b)) return false;
    m.protocol = uint16_t(a);
    m.game_version = uint16_t(b);
    // True here means that only the two versions are filled in; the caller must compare the
    // protocol before using any other field.
    if (m.protocol != kProtocol) return true;
    // No seat at all: a spectator, who only watches.
    if (!c.u32(m.code) || m.code > kMaxJoinCode || !c.u8(count) || count > kMaxSeats) return false;
    for (uint32_t k = 0; k < count; ++k) {
        std::string name;
        if (!c.text(name, kMaxNameBytes) || !valid_name(name)) return false;
        m.names.push_back(name);
    }
    if (!c.u8(a) || a > kLastClaim) return false;
    m.claim = static_cast<Claim>(a);
    return m.claim != Claim::Secret || c.bytes(m.secret, kSecretBytes);
}

bool read_welcome(Cursor& c, Message& m) {
    uint32_t a = 0, b = 0;
    if (!c.u8(a) || a < 1 || a > kMaxPeers || !c.u8(b) || b > 1) return false;
    m.peer = int(a);
    if (b == 1 && !c.bytes(m.secret, kSecretBytes)) return false;
    if (c.done()) return true;  // Brontal
    uint32_t flag = 0, number = 0;
    if (!c.u8(flag) || flag != 1 || !c.u32(number) || !c.u64(m.battlefield_check)) return false;
    m.battlefield = number;
    return true;
}

bool read_refused(Cursor& c, Message& m) {
    uint32_t a = 0, b = 0;
    if (!c.u8(a) || a < 1 || a > kLastRefusal) return false;
    m.refusal = static_cast<Refusal>(a);
    if (m.refusal != Refusal::TooManyCodes) return true;
    if (!c.u8(b) || b < 1 || b > uint32_t(kMaxRetrySeconds)) return false;
    m.wait_s = int(b);
    return true;
}

bool read_start(Cursor& c, Message& m) {
    uint32_t a = 0, count = 0;
    // The lobby begins a game with two names or more, so a Start with fewer seats is refused.
    if (!c.u64(m.game_id) || !c.u8(count) || count < 2 || count > kMaxSeats) return false;
    for (uint32_t k = 0; k < count; ++k) {
        if (!c.u8(a) || a > kMaxPeers) return false;
        m.owners.push_back(uint8_t(a));
    }
    return true;
}

bool read_turn(Cursor& c, Message& m) {
    // Turns count from 1; every message that carries a turn is checked here.
    return c.u32(m.turn) && m.turn >= 1 && m.turn <= kMaxTurn;
}

bool read_state_chunk(Cursor& c, Message& m) {
    uint32_t a = 0, n = 0;
    // The order of the tests matters: offset must be below total before total - offset is formed,
    // or the subtraction would wrap. With a total of 1000 and an offset of 900, a chunk may hold 1
    // to 100 bytes.
    if (!c.u8(a) || a < 1 || a > 3 || !read_turn(c, m) || !c.u32(m.total) || m.total < 1 ||
        m.total > kMaxStateBytes || !c.u32(m.offset) || !c.u32(n) || n < 1 || m.offset >= m.total ||
        n > m.total - m.offset || !c.bytes(m.data, n))
        return false;
    m.purpose = static_cast<StatePurpose>(a);
    return true;
}

bool read_answers(Cursor& c, Message& m) {
    uint32_t count = 0;
    if (!read_turn(c, m) || !c.u16(count) || count < 1) return false;
    // Entries are added as they are read and no room is set aside by the count, so a count larger
    // than the payload fails at the first missing entry.
    for (uint32_t k = 0; k < count; ++k) {
        Entry e;
        if (!read_entry(c, e)) return false;
        m.entries.push_back(std::move(e));
    }
    return true;
}

bool read_turn_check(Cursor& c, Message& m) {
    return read_turn(c, m) && c.u64(m.check);
}

bool read_verdict(Cursor& c, Message& m) {
    uint32_t a = 0;
    if (!read_turn(c, m) || !c.u8(a) || a > 1) return false;
    m.ok = a == 1;
    return true;
}

bool read_waiting(Cursor& c, Message& m) {
    uint32_t a = 0;
    if (!c.u8(a) || a > kMaxSeats) return false;
    m.seat = int(a);
    return true;
}

bool read_payload(Cursor& c, Message& m) {
    // A new type needs a case here and in encode, and kLastType must cover it, or parse refuses
    // it.
    switch (m.type) {
        case Type::Hello:
            return read_hello(c, m);
        case Type::Welcome:
            return read_welcome(c, m);
        case Type::Refused:
            return read_refused(c, m);
        case Type::Start:
            return read_start(c, m);
        case Type::StateChunk:
            return read_state_chunk(c, m);
        case Type::Answers:
            return read_answers(c, m);
        case Type::TurnCheck:
            return read_turn_check(c, m);
        case Type::Verdict:
            return read_verdict(c, m);
        case Type::Ping:
            return true;
        case Type::Waiting:
            return read_waiting(c, m);
    }
    return false;
}

}  // namespace

bool parse(uint8_t type, const std::string& payload, Message& out) {
    // The added one is the type byte, so this is the same limit that next applies to the frame's
    // length.
    if (type < 1 || type > kLastType || payload.size() + 1 > kMaxFrame) return false;
    Message m;
    m.type = static_cast<Type>(type);
    Cursor c(payload);
    if (!read_payload(c, m)) return false;
    // A Hello of another protocol ends where its versions end, whatever follows them.
    const bool other_protocol = m.type == Type::Hello && m.protocol != kProtocol;
    if (!other_protocol && !c.done()) return false;
    // Everything is read into a local message first, so out stays untouched when parse fails.
    out = std::move(m);
    return true;
}

// Gives at most one message a call; the caller repeats it until NeedMore to empty the buffer.
FrameReader::Result FrameReader::next(Message& out) {
    // What was read goes once it is a good part of the buffer.
    if (used_ > 0 && used_ * 2 >= buffer_.size()) {
        // Erasing moves the rest forward. Waiting until at least half is used means that no more
        // bytes are moved than are dropped: 10 used of 20 are erased, 9 of 20 stay.
        buffer_.erase(0, used_);
        used_ = 0;
    }
    if (buffer_.size() - used_ < 4) return Result::NeedMore;
    uint32_t length = 0;
    for (int k = 0; k < 4; ++k)
        length = length << 8 | static_cast<unsigned char>(buffer_[used_ + k]);
    // Checked before waiting for the body, so an oversized length fails at once instead of
    // collecting bytes. used_ stays put, since without a valid length the start of the next frame
    // is unknown.
    if (length < 1 || length > kMaxFrame) return Result::Bad;
    if (buffer_.size() - used_ - 4 < length) return Result::NeedMore;
    const auto type = static_cast<uint8_t>(buffer_[used_ + 4]);
    const std::string payload = buffer_.substr(used_ + 5, length - 1);
    // Moves past the frame before parse sees it, so a frame with a bad payload is consumed as
    // well.
    used_ += 4 + length;
    return parse(type, payload, out) ? Result::Message : Result::Bad;
}

}  // namespace network
