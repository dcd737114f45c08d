/*
 * Builds and parses the one-line invitation: after the scheme come host:port, a six-digit code
 * and, if present, a fingerprint, divided by slashes. read_invitation cuts the text from left to
 * right and tests each piece with the small helpers at the top. invitation_line does not test the
 * host, so a caller asks valid_invitation_host first. No state is kept between calls.
 */
#include "network/invitation.h"

#include <cstdio>

namespace network {

namespace {

// Plain ranges do not depend on the locale and, unlike isdigit from <cctype>, accept negative char
// values such as UTF-8 bytes.
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool is_alnum(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_hex(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// False for empty text, which std::stoi would answer with an exception. The length is not limited
// here, so callers bound it before they convert.
bool all_digits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!is_digit(c)) return false;
    return true;
}

std::string trimmed(const std::string& s) {
    const char* space = " \t\r\n";
    const size_t a = s.find_first_not_of(space);
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(space) - a + 1);
}

bool ipv4(const std::string& s) {
    int parts = 0;
    size_t at = 0;
    // The <= lets an empty last part be seen: in "1.2.3." the loop runs once more at the end of
    // the text and refuses it.
    while (at <= s.size()) {
        size_t end = s.find('.', at);
        if (end == std::string::npos) end = s.size();
        const std::string part = s.substr(at, end - at);
        if (!all_digits(part) || part.size() > 3 || (part.size() > 1 && part[0] == '0') ||
            std::stoi(part) > 255)
            return false;
        ++parts;
        at = end + 1;
    }
    return parts == 4;
}

// Hexadecimal groups and colons, at least two colons, at most one "::"; a dotted IPv4 tail.
bool ipv6(const std::string& s) {
    // 45 is the longest form: six groups of four digits, six colons and a dotted tail of 15
    // characters.
    if (s.size() < 2 || s.size() > 45) return false;
    int colons = 0;
    for (size_t k = 0; k < s.size(); ++k) {
        const char c = s[k];
        if (c == ':')
            ++colons;
        else if (!is_hex(c) && c != '.')
            return false;
    }
    if (colons < 2 || colons > 7) return false;
    const size_t twice = s.find("::");
    if (twice != std::string::npos && s.find("::", twice + 1) != std::string::npos) return false;
    if (s.find(":::") != std::string::npos) return false;
    const size_t dot = s.find('.');
    if (dot != std::string::npos) {
        const size_t last = s.rfind(':');
        if (last > dot || !ipv4(s.substr(last + 1))) return false;
    }
    // Every group between colons has at most four digits.
    size_t at = 0;
    while (at <= s.size()) {
        size_t end = s.find(':', at);
        if (end == std::string::npos) end = s.size();
        const std::string group = s.substr(at, end - at);
        // Empty groups must pass, since "::" produces them; the dotted tail was checked above.
        if (group.find('.') == std::string::npos && group.size() > 4) return false;
        at = end + 1;
    }
    return true;
}

// A name: labels of letters, digits and inner hyphens, separated by dots.
bool host_name(const std::string& s) {
    // 253 for the name and 63 for a label are the limits of DNS.
    if (s.empty() || s.size() > 253) return false;
    size_t at = 0;
    while (at <= s.size()) {
        size_t end = s.find('.', at);
        if (end == std::string::npos) end = s.size();
        const std::string label = s.substr(at, end - at);
        // An empty label means a dot at the start, at the end or next to another dot. Testing it
        // first also keeps front() and back() off an empty string.
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
            return false;
        for (char c : label)
            if (!is_alnum(c) && c != '-') return false;
        at = end + 1;
    }
    // All digits and dots but no IPv4 address (999.1.1.1): a mistyped address.
    return s.find_first_not_of("0123456789.") != std::string::npos;
}

bool fingerprint_text(const std::string& s) {
    if (s.size() != kFingerprintLength) return false;
    for (char c : s)
        if (!is_alnum(c) && c != '-' && c != '_') return false;
    return true;
}

}  // namespace

bool valid_invitation_host(const std::string& host) {
    // A colon decides for IPv6 alone, since neither an IPv4 address nor a name can hold one.
    if (host.find(':') != std::string::npos) return ipv6(host);
    return ipv4(host) || host_name(host);
}

std::string invitation_line(const Invitation& inv) {
    const bool v6 = inv.host.find(':') != std::string::npos;
    char code[8];
    // The remainder keeps the code to six digits, which with the closing zero fit the buffer: 42
    // gives 000042, 1234567 gives 234567.
    std::snprintf(code, sizeof code, "%06u", unsigned(inv.code % 1000000));
    std::string line = std::string(kInvitationScheme) + (v6 ? "[" + inv.host + "]" : inv.host) +
                       ":" + std::to_string(inv.port) + "/" + code;
    if (!inv.fingerprint.empty()) line += "/" + inv.fingerprint;
    return line;
}

// Looks at the scheme only, with capitals in the text taken as small letters. True says nothing
// about the rest of the line.
bool looks_like_invitation(const std::string& text) {
    const std::string t = trimmed(text);
    const std::string scheme = kInvitationScheme;
    if (t.size() < scheme.size()) return false;
    for (size_t k = 0; k < scheme.size(); ++k)
        if ((t[k] >= 'A' && t[k] <= 'Z' ? char(t[k] - 'A' + 'a') : t[k]) != scheme[k]) return false;
    return true;
}

// On failure `out` stays as it was and `why` holds the message for the player; on success `why` is
// not touched.
bool read_invitation(const std::string& text, Invitation& out, std::string& why) {
    // A loose limit before trimming bounds the work but leaves room for blanks around the line;
    // the exact limit follows on the trimmed text.
    if (text.size() > 4 * kMaxInvitation) {
        why = "Die Einladung ist zu lang.";
        return false;
    }
    const std::string t = trimmed(text);
    if (!looks_like_invitation(t)) {
        why = "Die Einladung beginnt nicht mit „brontal://“.";
        return false;
    }
    if (t.size() > kMaxInvitation) {
        why = "Die Einladung ist zu lang.";
        return false;
    }
    std::string rest = t.substr(std::string(kInvitationScheme).size());
    // A trailing slash (as mail programs sometimes add) is no part of its own.
    if (!rest.empty() && rest.back() == '/') rest.pop_back();
    Invitation inv;
    // The host: [IPv6] or everything up to the last colon before the first slash.
    const size_t slash = rest.find('/');
    // Without a slash this takes the whole rest, so faults in host and port are reported before
    // the missing code.
    const std::string where = rest.substr(0, slash);
    size_t port_at = std::string::npos;
    if (!where.empty() && where[0] == '[') {
        const size_t close = where.find(']');
        if (close == std::string::npos || close + 1 >= where.size() || where[close + 1] != ':') {
            why = close == std::string::npos ? "Die Adresse in der Einladung ist ungültig."
                                             : "In der Einladung fehlt der Port.";
            return false;
        }
        inv.host = where.substr(1, close - 1);
        if (!ipv6(inv.host)) {
            why = "Die Adresse in der Einladung ist ungültig.";
            return false;
        }
        // Skips the bracket and the colon: in "[::1]:4000" close is 4 and the port begins at 6.
        port_at = close + 2;
    } else {
        // The first colon ends the host, so an IPv6 address without brackets is refused:
        // "::1:4000" leaves an empty host.
        const size_t colon = where.find(':');
        if (colon == std::string::npos) {
            why = "In der Einladung fehlt der Port.";
            return false;
        }
        inv.host = where.substr(0, colon);
        if (!valid_invitation_host(inv.host) || inv.host.find(':') != std::string::npos) {
            why = "Die Adresse in der Einladung ist ungültig.";
            return false;
        }
        port_at = colon + 1;
    }
    const std::string port = where.substr(port_at);
    // At most five digits reach std::stoi, so it cannot overflow; 99999 then fails the range test.
    if (!all_digits(port) || port.size() > 5 || std::stoi(port) < 1 || std::stoi(port) > 65535) {
        why = "Der Port in der Einladung muss eine Zahl von 1 bis 65535 sein.";
        return false;
    }
    inv.port = std::stoi(port);
    if (slash == std::string::npos) {
        why = "In der Einladung fehlt der Beitrittscode.";
        return false;
    }
    const std::string tail = rest.substr(slash + 1);
    const size_t second = tail.find('/');
    const std::string code = tail.substr(0, second);
    // Leading zeros count towards the six digits: "000042" is accepted and becomes 42, while "42"
    // is refused.
    if (code.size() != 6 || !all_digits(code)) {
        why = "Der Beitrittscode in der Einladung hat nicht sechs Ziffern.";
        return false;
    }
    inv.code = uint32_t(std::stoul(code));
    // The fingerprint is optional: without a second slash it stays empty and the invitation is
    // still accepted.
    if (second != std::string::npos) {
        inv.fingerprint = tail.substr(second + 1);
        if (inv.fingerprint.find('/') != std::string::npos) {
            why = "Die Einladung hat nach dem Schlüssel noch mehr Teile.";
            return false;
        }
        if (!fingerprint_text(inv.fingerprint)) {
            why = "Der Schlüssel des Gastgebers in der Einladung ist ungültig.";
            return false;
        }
    }
    // Copied only now, when every part has passed, so the caller never sees a half-filled
    // invitation.
    out = inv;
    return true;
}

}  // namespace network
