/*
 * Builds and reads the two datagram texts with which open games are found on the local network. An
 * answer is the fixed head, the port, the number of names and the names with commas between them,
 * as in "BRONTAL-SPIEL 1 5000 2 A,B". lan_answer and read_lan_answer must agree on this form and
 * on the length limit.
 */
#include "network/lan.h"

#include "network/message.h"

namespace network {

namespace {
const char* const kQuestion = "BRONTAL-SUCHE 1";
const char* const kAnswer = "BRONTAL-SPIEL 1 ";
constexpr size_t kLongestAnswer = 1024;
}  // namespace

std::string lan_question() {
    return kQuestion;
}

std::string lan_answer(int port, const std::vector<std::string>& names) {
    std::string s =
        std::string(kAnswer) + std::to_string(port) + " " + std::to_string(names.size()) + " ";
    for (size_t k = 0; k < names.size(); ++k) s += (k ? "," : "") + names[k];
    // An answer that grows too long drops its names and gives the count 0, which read_lan_answer
    // still accepts.
    return s.size() <= kLongestAnswer ? s : std::string(kAnswer) + std::to_string(port) + " 0 ";
}

bool read_lan_answer(const std::string& bytes, LanGame& out) {
    const std::string head = kAnswer;
    if (bytes.size() > kLongestAnswer || bytes.compare(0, head.size(), head) != 0) return false;
    size_t at = head.size();
    const auto number = [&](long high, long& v) {
        const size_t end = bytes.find(' ', at);
        // Five digits at most, so v cannot overflow before the range test.
        if (end == std::string::npos || end == at || end - at > 5) return false;
        v = 0;
        for (size_t k = at; k < end; ++k) {
            if (bytes[k] < '0' || bytes[k] > '9') return false;
            v = v * 10 + (bytes[k] - '0');
        }
        at = end + 1;
        return v <= high;
    };
    long port = 0, count = 0;
    if (!number(65535, port) || port < 1 || !number(kMaxSeats, count)) return false;
    LanGame g;
    g.port = int(port);
    const std::string rest = bytes.substr(at);
    size_t from = 0;
    while (count > 0 && from <= rest.size()) {
        size_t end = rest.find(',', from);
        if (end == std::string::npos) end = rest.size();
        const std::string name = rest.substr(from, end - from);
        if (!valid_name(name)) return false;
        g.names.push_back(name);
        from = end + 1;
    }
    if (long(g.names.size()) != count || (count == 0 && !rest.empty())) return false;
    // Replaces out as a whole, with an empty address, so the caller sets the address afterwards;
    // on false out is untouched.
    out = std::move(g);
    return true;
}

}  // namespace network
