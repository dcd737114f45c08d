// lan.h: the list of the games open on the local network. A joining game asks by a datagram to
// the broadcast address; every game that hosts and has not yet begun answers with its port and
// its players so far.
#pragma once

#include <string>
#include <vector>

namespace network {

constexpr int kLanPort = 4714;  // UDP

struct LanGame {
    std::string address;  // the sender's, as the platform saw it
    int port = 0;         // where the game listens for joining games
    std::vector<std::string> names;
};

std::string lan_question();
std::string lan_answer(int port, const std::vector<std::string>& names);
// Reads an answer; false for anything that is not exactly one.
bool read_lan_answer(const std::string& bytes, LanGame& out);

}  // namespace network
