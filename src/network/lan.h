// lan.h: the list of the games open on the local network. A joining game asks by a datagram to
// the broadcast address; every game that hosts and has not yet begun answers with its port, the
// fingerprint of its certificate (a game picked from the list must prove it is that game) and
// its players so far.
#pragma once

#include <string>
#include <vector>

namespace network {

constexpr int kLanPort = 4714;  // UDP
// A certificate's fingerprint: SHA-256 in base64url without padding.
constexpr size_t kFingerprintChars = 43;

struct LanGame {
    std::string address;      // the sender's, as the platform saw it
    int port = 0;             // where the game listens for joining games
    std::string fingerprint;  // "" where the host's connections are not encrypted
    std::vector<std::string> names;
};

// Whether `text` has the form of a fingerprint: 43 characters of base64url whose last carries
// no bits beyond the 256 of the hash.
bool valid_fingerprint(const std::string& text);

std::string lan_question();
// `fingerprint`: the host's, or "" (an answer of the first form, without it).
std::string lan_answer(int port, const std::vector<std::string>& names,
                       const std::string& fingerprint = "");
// Reads an answer; false for anything that is not exactly one.
bool read_lan_answer(const std::string& bytes, LanGame& out);

}  // namespace network
