// invitation.h: the one line a host passes on (mail, chat) so that a friend outside the own
// network can join: brontal://HOST:PORT/CODE/FINGERPRINT, HOST an address or a name (an IPv6
// address in brackets), PORT the host's TCP port, CODE the six-digit join code, FINGERPRINT
// the SHA-256 of the host's certificate in base64url without padding (43 characters), absent
// while the host has none.
#pragma once

#include <cstdint>
#include <string>

namespace network {

constexpr const char* kInvitationScheme = "brontal://";
// No line longer than this is read: a name of 253 characters, a port, a code, a fingerprint.
constexpr size_t kMaxInvitation = 320;
constexpr size_t kFingerprintLength = 43;

struct Invitation {
    std::string host;  // without brackets
    int port = 0;
    uint32_t code = 0;        // 0 to 999999
    std::string fingerprint;  // "" or 43 characters of base64url
};

// The line for `inv`; an IPv6 address gets its brackets.
std::string invitation_line(const Invitation& inv);
// Whether `text` (spaces around it aside) is meant as an invitation: it begins with the scheme.
bool looks_like_invitation(const std::string& text);
// Reads a pasted line (spaces and line ends around it are dropped). True with `out` filled, or
// false with `why` saying in German what is wrong and `out` untouched.
bool read_invitation(const std::string& text, Invitation& out, std::string& why);
// Whether `host` is an address or a name the line can carry (the join dialog's check too).
bool valid_invitation_host(const std::string& host);

}  // namespace network
