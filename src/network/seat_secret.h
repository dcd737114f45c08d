// seat_secret.h: the secrets a host gave this computer for its seats, kept beside the saved
// game in "netz_geheimnis.dat" (readable by this user alone), one for each host by address and
// port. A game that joins again brings the one of its host, and only to that host.
#pragma once

#include <string>

namespace network {

// The secret kept for the host at `address` and `port`; "" when none is kept or the file is
// not one the game wrote.
std::string kept_secret(const std::string& address, int port);

// Keeps `secret` for that host, in place of the one kept before; false when the file could not
// be written (the old one then stays as it was).
bool keep_secret(const std::string& address, int port, const std::string& secret);

}  // namespace network
