// door.h: the host's door to the internet. A hosted game asks the home router to pass its port
// on (through the platform, which renews the mapping and removes it at the end) and says what
// came of it: the outside address with the port and the invitation line to pass on, or that the
// router opens nothing and which port to forward by hand.
#pragma once

#include <cstdint>
#include <string>

#include "ui/services.h"

namespace network {

// The mapping's lease: renewed by the platform at half of it while the game runs, so a game
// that crashed leaves the router's door open this long at most.
constexpr int kPortLease = 3600;  // seconds

// Asks the router in front of `net` for TCP `port`.
void open_door(ui::Services& net, int port);
// The dialog's text about the door of the game hosted at `port`.
std::string door_text(const ui::PortMapping& m, int port);
// The line to pass on for the game hosted at `port` with `code`: the router's outside address
// and port where it opened them, this computer's address in its own network where it did not;
// "" while the router is being asked or where neither is known.
std::string door_invitation(const ui::PortMapping& m, int port, uint32_t code,
                            const std::string& fingerprint);

}  // namespace network
