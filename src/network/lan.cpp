/*
 * Builds and reads the datagrams by which games on the local network find each other; sending and
 * receiving them is left to the caller. A question is one fixed text, an answer a single line of
 * words that each end in a space, then the names joined by commas. The reader takes the words in
 * the order the writer puts them, so both must change together.
 */
#include "network/lan.h"

#include "network/message.h"

namespace network {

namespace {
const char* const kQuestion = "BRONTAL-SUCHE 1";
// The first form has no fingerprint (a host whose connections are not encrypted); the second
// has it before the players.
const char* const kAnswer = "BRONTAL-SPIEL 1 ";
const char* const kPinnedAnswer = "BRONTAL-SPIEL 2 ";
constexpr size_t kLongestAnswer = 1024;

// The value of a base64url character, or -1.
int base64url_value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-') return 62;
    if (c == '_') return 63;
    return -1;
}
}  // namespace

// The last character must have a value divisible by 4: E (4) passes, B (1) does not.
bool valid_fingerprint(const std::string& text) {
    if (text.size() != kFingerprintChars) return false;
    for (char c : text)
        if (base64url_value(c) < 0) return false;
    // 43 characters carry 258 bits: the last two are 0.
    return (base64url_value(text.back()) & 3) == 0;
}

std::string lan_question() {
    return kQuestion;
}

std::string lan_answer(int port, const std::vector<std::string>& names,
                       const std::string& fingerprint) {
    const std::string head = fingerprint.empty()
                                 ? kAnswer + std::to_string(port) + " "
                                 : kPinnedAnswer + std::to_string(port) + " " + fingerprint + " ";
    std::string s = head + std::to_string(names.size()) + " ";
    for (size_t k = 0; k < names.size(); ++k) s += (k ? "," : "") + names[k];
    // An answer too long for the reader goes out without names, as if nobody had joined yet, so
    // the game still shows up in the list.
    return s.size() <= kLongestAnswer ? s : head + "0 ";
}

bool read_lan_answer(const std::string& bytes, LanGame& out) {
    if (bytes.size() > kLongestAnswer) return false;
    const std::string plain = kAnswer, pinned = kPinnedAnswer;
    const bool has_fingerprint = bytes.compare(0, pinned.size(), pinned) == 0;
    if (!has_fingerprint && bytes.compare(0, plain.size(), plain) != 0) return false;
    // Holds for both forms, since their prefixes are equally long.
    size_t at = plain.size();
    const auto word = [&](std::string& w) {
        const size_t end = bytes.find(' ', at);
        if (end == std::string::npos || end == at || end - at > kFingerprintChars) return false;
        w = bytes.substr(at, end - at);
        at = end + 1;
        return true;
    };
    const auto number = [&](long high, long& v) {
        std::string w;
        // Five digits at most, so the sum cannot overflow; 99999 gets this far and fails against
        // `high`.
        if (!word(w) || w.size() > 5) return false;
        v = 0;
        for (char c : w) {
            if (c < '0' || c > '9') return false;
            v = v * 10 + (c - '0');
        }
        return v <= high;
    };
    long port = 0, count = 0;
    LanGame g;
    if (!number(65535, port) || port < 1) return false;
    if (has_fingerprint && (!word(g.fingerprint) || !valid_fingerprint(g.fingerprint)))
        return false;
    if (!number(kMaxSeats, count)) return false;
    g.port = int(port);
    const std::string rest = bytes.substr(at);
    size_t from = 0;
    // After the last name `from` is one past the end and the loop stops; after a trailing comma it
    // equals the size, and an empty name is still checked.
    while (count > 0 && from <= rest.size()) {
        size_t end = rest.find(',', from);
        if (end == std::string::npos) end = rest.size();
        const std::string name = rest.substr(from, end - from);
        if (!valid_name(name)) return false;
        g.names.push_back(name);
        from = end + 1;
    }
    if (long(g.names.size()) != count || (count == 0 && !rest.empty())) return false;
    // Replaces all of `out`, so its address is empty afterwards and has to be set after this call.
    out = std::move(g);
    return true;
}

}  // namespace network
