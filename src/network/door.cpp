/*
 * Hands the port request to the platform and turns the state of the mapping into text for the
 * host. Nothing is remembered between calls: the caller passes the current ui::PortMapping each
 * time, and both text functions choose by its state.
 */
#include "network/door.h"

#include "network/invitation.h"

namespace network {

void open_door(ui::Services& net, int port) {
    net.net_map_port(port, kPortLease);
}

std::string door_text(const ui::PortMapping& m, int port) {
    const std::string p = std::to_string(port);
    switch (m.state) {
        case ui::PortMapping::Asking:
            return "Der Router wird gefragt, ob er Port " + p + " öffnet …";
        case ui::PortMapping::Open:
            // An IPv6 address needs brackets, or its colons would run into the one before the
            // port: ::1 with port 4000 becomes [::1]:4000.
            return "Von außen erreichbar: " +
                   (m.outside_address.find(':') != std::string::npos ? "[" + m.outside_address + "]"
                                                                     : m.outside_address) +
                   ":" + std::to_string(m.outside_port) + " (" + m.method + ")";
        case ui::PortMapping::None:
            break;
    }
    return "Der Router öffnet keinen Port (weder UPnP noch NAT-PMP). Für Spieler außerhalb des "
           "eigenen Netzes bitte Port " +
           p + " (TCP) im Router weiterleiten.";
}

std::string door_invitation(const ui::PortMapping& m, int port, uint32_t code,
                            const std::string& fingerprint) {
    Invitation inv;
    inv.code = code;
    inv.fingerprint = fingerprint;
    // An open mapping with an unusable outside address or port gives "": the local address is used
    // only in state None.
    if (m.state == ui::PortMapping::Open && valid_invitation_host(m.outside_address) &&
        m.outside_port > 0) {
        inv.host = m.outside_address;
        inv.port = m.outside_port;
    } else if (m.state == ui::PortMapping::None && valid_invitation_host(m.local_address)) {
        inv.host = m.local_address;
        // No router translates here, so the game's own port is right; the outside port above may
        // differ from it.
        inv.port = port;
    } else {
        return "";
    }
    return invitation_line(inv);
}

}  // namespace network
