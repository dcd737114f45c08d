/*
 * Keeps, in one small text file, the secret each host gave this computer, looked up by address and
 * port. Both entry points read the whole file afresh through read_all, so no state lives in memory
 * between calls. keep_secret rewrites the file with the newest host on top, and the readers accept
 * only the exact form it writes.
 */
#include "network/seat_secret.h"

#include <cstdlib>
#include <vector>

#include "network/message.h"
#include "state/text_file.h"

namespace network {

namespace {

// The hosts whose secrets are kept, the latest first: older ones go.
constexpr size_t kKeptHosts = 16;
// Room to spare: the longest line is 255 + 1 + 5 + 1 + 32 + 2 = 296 bytes, so 16 of them take
// 4736.
constexpr size_t kMaxFileBytes = 16 * 1024;

struct Kept {
    std::string address;
    int port = 0;
    std::string secret;  // kSecretBytes bytes
};

const char* const kHex = "0123456789abcdef";

std::string hex_of(const std::string& bytes) {
    // Unsigned, so that a byte from 0x80 up gives an index of 0 to 15 and not a negative one.
    std::string s;
    for (unsigned char b : bytes) {
        s += kHex[b >> 4];
        s += kHex[b & 15];
    }
    return s;
}

// Takes lower-case digits only, as hex_of writes them: "a7" gives 10 * 16 + 7 = 167. On false, out
// may hold part of the bytes.
bool bytes_of(const std::string& hex, std::string& out) {
    if (hex.size() != 2 * kSecretBytes) return false;
    out.clear();
    for (size_t k = 0; k < hex.size(); k += 2) {
        int v = 0;
        for (size_t d = k; d < k + 2; ++d) {
            const char c = hex[d];
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                     : -1;
            if (digit < 0) return false;
            v = v * 16 + digit;
        }
        out += char(v);
    }
    return true;
}

// An address as the join dialog takes it: 1 to 255 printable characters without blanks.
bool valid_address(const std::string& a) {
    if (a.empty() || a.size() > 255) return false;
    for (unsigned char c : a)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

// One line: "ADDRESS PORT SECRET", the secret in 32 hexadecimal digits.
bool read_line(const std::string& line, Kept& k) {
    const size_t a = line.find(' ');
    const size_t b = a == std::string::npos ? a : line.find(' ', a + 1);
    if (b == std::string::npos || line.find(' ', b + 1) != std::string::npos) return false;
    k.address = line.substr(0, a);
    const std::string port = line.substr(a + 1, b - a - 1);
    // Five digits at most keep atoi within int; the range check below then refuses 65536 to 99999.
    if (!valid_address(k.address) || port.empty() || port.size() > 5 ||
        port.find_first_not_of("0123456789") != std::string::npos)
        return false;
    k.port = std::atoi(port.c_str());
    return k.port >= 1 && k.port <= 65535 && bytes_of(line.substr(b + 1), k.secret);
}

// Every line of the file, or none at all when one of them is not as the game writes it.
std::vector<Kept> read_all() {
    std::vector<Kept> all;
    state::TextReader r(state::kSeatSecretFile, kMaxFileBytes);
    if (!r.opened() || r.overlong()) return all;
    while (!r.eof() && all.size() < kKeptHosts) {
        Kept k;
        if (!read_line(r.read_line(), k)) return {};
        all.push_back(k);
    }
    return all;
}

}  // namespace

// Empty when the host is not listed, and also when the file cannot be read or has a bad line.
std::string kept_secret(const std::string& address, int port) {
    for (const Kept& k : read_all())
        if (k.address == address && k.port == port) return k.secret;
    return "";
}

bool keep_secret(const std::string& address, int port, const std::string& secret) {
    if (secret.size() != kSecretBytes || !valid_address(address) || port < 1 || port > 65535)
        return false;
    std::string text = address + " " + std::to_string(port) + " " + hex_of(secret) + "\r\n";
    size_t lines = 1;
    // The host's former entry is skipped before it counts, so a repeat pushes nobody out; with 16
    // other hosts kept, the last one goes.
    for (const Kept& k : read_all())
        if ((k.address != address || k.port != port) && lines++ < kKeptHosts)
            text += k.address + " " + std::to_string(k.port) + " " + hex_of(k.secret) + "\r\n";
    return state::write_own_file(state::kSeatSecretFile, text, true);
}

}  // namespace network
