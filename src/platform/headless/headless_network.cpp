// The network of the null platform: every HeadlessServices of the process shares one loopback
// in memory, so a test joins several peers within one process. A connection delivers at once
// and in order; a closed end reads as closed at the other once its bytes are taken.
#include <cstdint>
#include <memory>

#include "platform/headless/headless_services.h"

namespace headless {

namespace {

// Both ends hold the same pipe: side 0 is the one that connected, side 1 the one that accepted. A
// side reads to[side] and writes to[1 - side]. There is one closed flag for both, so either end
// can finish the connection.
struct Pipe {
    std::string to[2];  // bytes waiting for side 0 and side 1
    bool closed = false;
    // What the platform of the other side sends by itself, now and then: one copy comes with
    // every read, unless that platform stands still.
    std::string keepalive_to[2];
    // net_receive looks at closed before it follows this pointer, and leave_network closes the
    // pipes of its platform's connections; that order keeps it from reading a platform that has
    // left.
    const HeadlessServices* keepalive_by[2] = {nullptr, nullptr};
    std::string address[2];  // where each side comes from
};

// A pipe waits here from net_connect until net_accept takes it. The connecting side may send
// meanwhile: the bytes gather in the pipe.
struct Listener {
    HeadlessServices* owner = nullptr;
    int id = 0;
    std::deque<std::shared_ptr<Pipe>> waiting;
};

// from_port is the port of the sending socket, so the receiver can send its answer there.
struct Datagram {
    std::string bytes;
    int from_port = 0;
};

// A TCP port has one listener, but a datagram port may have several sockets, each with its own
// copy of what is sent there.
struct Hub {
    std::map<int, Listener> ports;                                      // TCP port -> its listener
    std::map<int, std::vector<std::pair<HeadlessServices*, int>>> udp;  // port -> sockets
    int next_udp_port = 40000;
};

Hub& hub() {
    static Hub h;
    return h;
}

}  // namespace

// One platform's own ends. Connections, listeners and datagram sockets draw their ids from the one
// counter `next`, so an id belongs to one kind only and net_close can tell which. Counting starts
// at 1 because 0 stands for failure.
struct HeadlessNet {
    struct End {
        std::shared_ptr<Pipe> pipe;
        int side = 0;
        bool pin_failed = false;
    };
    std::map<int, End> conns;
    std::map<int, int> listeners;  // id -> port
    struct Udp {
        int port = 0;
        std::deque<Datagram> in;
    };
    std::map<int, Udp> udp;
    int next = 1;
};

// Made at first use. After leave_network the next call starts afresh, with ids from 1 again.
HeadlessNet& HeadlessServices::net() {
    if (!net_) net_ = std::make_shared<HeadlessNet>();
    return *net_;
}

// The mapping goes first because it may exist without net_. The hub holds raw pointers to this
// platform, so its listeners and sockets must be taken out before net_ is dropped. A second call
// does nothing more.
void HeadlessServices::leave_network() {
    net_unmap_port();
    if (!net_) return;
    // The other end shares the pipe and can still take the bytes already sent to it.
    for (auto& [id, e] : net_->conns) e.pipe->closed = true;
    for (auto& [id, port] : net_->listeners) hub().ports.erase(port);
    for (auto& [id, u] : net_->udp) {
        auto& v = hub().udp[u.port];
        std::erase_if(v, [this](const auto& s) { return s.first == this; });
    }
    net_.reset();
}

int HeadlessServices::net_listen(int port) {
    // A port that any platform of the process listens on is refused, as is port 0.
    if (port < 1 || port > 65535 || hub().ports.count(port)) return 0;
    HeadlessNet& n = net();
    const int id = n.next++;
    n.listeners[id] = port;
    hub().ports[port] = {this, id, {}};
    return id;
}

// Does not wait: 0 means that nobody has connected yet, or that the id is no listener. Connections
// are taken in the order they came.
int HeadlessServices::net_accept(int listener) {
    HeadlessNet& n = net();
    const auto l = n.listeners.find(listener);
    if (l == n.listeners.end()) return 0;
    Listener& at = hub().ports[l->second];
    if (at.waiting.empty()) return 0;
    const int id = n.next++;
    n.conns[id] = {at.waiting.front(), 1};
    at.waiting.pop_front();
    return id;
}

// As with a connection that is still being made, a missing listener is not reported by the return
// value: the caller gets an id whose pipe is already closed and learns of it through net_connected
// or net_open. Only an empty host or a port out of range gives 0.
int HeadlessServices::net_connect(const std::string& host, int port) {
    if (host.empty() || port < 1 || port > 65535) return 0;
    HeadlessNet& n = net();
    auto pipe = std::make_shared<Pipe>();
    pipe->address[0] = address;
    pipe->address[1] = "127.0.0.1";
    const auto l = hub().ports.find(port);
    if (l == hub().ports.end() || (host != "127.0.0.1" && host != "localhost"))
        pipe->closed = true;
    else
        l->second.waiting.push_back(pipe);
    const int id = n.next++;
    n.conns[id] = {pipe, 0};
    return id;
}

int HeadlessServices::net_connect_pinned(const std::string& host, int port,
                                         const std::string& pin) {
    if (pin.empty()) return 0;
    const auto l = hub().ports.find(port);
    // With nobody listening this stays false, so net_pin_failed tells a wrong fingerprint from a
    // host that was not reached.
    const bool other = l != hub().ports.end() && l->second.owner->fingerprint != pin;
    const int id = net_connect(host, port);
    if (id && other) {
        // The listener shows another certificate: the connection ends before it carries a byte.
        HeadlessNet::End& e = net().conns[id];
        e.pipe->closed = true;
        e.pin_failed = true;
    }
    return id;
}

bool HeadlessServices::net_pin_failed(int conn) {
    const auto it = net().conns.find(conn);
    return it != net().conns.end() && it->second.pin_failed;
}

// Differs from net_connected after a close: if the other side sends 5 bytes and closes,
// net_connected is false at once, but this stays true until net_receive has taken the 5 bytes.
bool HeadlessServices::net_open(int conn) {
    const auto it = net().conns.find(conn);
    if (it == net().conns.end()) return false;
    return !it->second.pipe->closed || !it->second.pipe->to[it->second.side].empty();
}

bool HeadlessServices::net_connected(int conn) {
    const auto it = net().conns.find(conn);
    return it != net().conns.end() && !it->second.pipe->closed;
}

void HeadlessServices::net_send(int conn, const std::string& bytes) {
    const auto it = net().conns.find(conn);
    if (it == net().conns.end() || it->second.pipe->closed) return;
    it->second.pipe->to[1 - it->second.side] += bytes;
    net_bytes_sent += bytes.size();
}

// Takes at most `limit` bytes and leaves the rest for the next call. With 10 bytes waiting, a
// keepalive of 4 and a limit of 8, the caller gets 8 and 6 stay.
std::string HeadlessServices::net_receive(int conn, size_t limit) {
    const auto it = net().conns.find(conn);
    if (it == net().conns.end()) return "";
    Pipe& p = *it->second.pipe;
    const int side = it->second.side;
    std::string& in = p.to[side];
    if (!p.closed && !p.keepalive_to[side].empty() && p.keepalive_by[side] &&
        !p.keepalive_by[side]->frozen)
        in += p.keepalive_to[side];
    std::string out = in.substr(0, limit);
    in.erase(0, out.size());
    return out;
}

// The interval only switches the keepalive on (above 0) or off; the pace is that of the other
// side's reads.
void HeadlessServices::net_keepalive(int conn, const std::string& bytes, int every_ms) {
    const auto it = net().conns.find(conn);
    if (it == net().conns.end()) return;
    Pipe& p = *it->second.pipe;
    const int to = 1 - it->second.side;
    p.keepalive_to[to] = every_ms > 0 ? bytes : "";
    p.keepalive_by[to] = this;
}

// Takes the id of a connection, a listener or a datagram socket; an unknown id does nothing.
// Closing a listener also ends the port mapping made for its port.
void HeadlessServices::net_close(int conn) {
    HeadlessNet& n = net();
    if (auto it = n.conns.find(conn); it != n.conns.end()) {
        it->second.pipe->closed = true;
        n.conns.erase(it);
    } else if (auto l = n.listeners.find(conn); l != n.listeners.end()) {
        if (mapping_.port == l->second) net_unmap_port();
        hub().ports.erase(l->second);
        n.listeners.erase(l);
    } else if (auto u = n.udp.find(conn); u != n.udp.end()) {
        std::erase_if(hub().udp[u->second.port], [this](const auto& s) { return s.first == this; });
        n.udp.erase(u);
    }
}

std::string HeadlessServices::net_peer_address(int conn) {
    const auto it = net().conns.find(conn);
    return it == net().conns.end() ? "" : it->second.pipe->address[1 - it->second.side];
}

std::string HeadlessServices::system_random_bytes(size_t n) {
    // splitmix64 over a count of the words drawn by every platform of the process.
    static uint64_t drawn = 0;
    // The bytes depend only on how many words were drawn before, so a run that draws in the same
    // order gets the same bytes. A word is not shared between calls: 20 bytes use three words and
    // drop the last 4 bytes of the third.
    std::string bytes;
    while (bytes.size() < n) {
        ++random_drawn;
        uint64_t z = ++drawn * 0x9e3779b97f4a7c15ull;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        z ^= z >> 31;
        for (int k = 0; k < 8 && bytes.size() < n; ++k) bytes += char((z >> (8 * k)) & 0xff);
    }
    return bytes;
}

// Port 0 asks for a port of the hub's choosing, counted up from 40000. Unlike net_listen, a port
// already in use is accepted.
int HeadlessServices::net_open_datagrams(int port) {
    if (port < 0 || port > 65535) return 0;
    if (port == 0) port = hub().next_udp_port++;
    HeadlessNet& n = net();
    const int id = n.next++;
    n.udp[id].port = port;
    hub().udp[port].push_back({this, id});
    return id;
}

void HeadlessServices::net_send_datagram(int sock, const std::string& address, int port,
                                         const std::string& bytes) {
    const auto it = net().udp.find(sock);
    if (it == net().udp.end()) return;
    // An empty address reaches the same sockets as the loopback address: all on that port, the
    // sender's own included.
    if (!address.empty() && address != "127.0.0.1") return;
    for (auto& [to, id] : hub().udp[port]) to->net().udp[id].in.push_back({bytes, it->second.port});
}

bool HeadlessServices::net_receive_datagram(int sock, std::string& bytes, std::string& address,
                                            int& port) {
    const auto it = net().udp.find(sock);
    // When nothing waits, the output arguments keep their values.
    if (it == net().udp.end() || it->second.in.empty()) return false;
    bytes = it->second.in.front().bytes;
    port = it->second.in.front().from_port;
    address = "127.0.0.1";
    it->second.in.pop_front();
    return true;
}

// A new mapping replaces the old one, which is logged as unmapped first. The outcome is copied
// from `router`; the lease is only logged. An open mapping without an outside port gets the inner
// one, so port 5000 is then 5000 outside too.
void HeadlessServices::net_map_port(int port, int lease_s) {
    net_unmap_port();
    router_calls.push_back("map " + std::to_string(port) + " " + std::to_string(lease_s));
    mapping_ = router;
    mapping_.port = port;
    if (mapping_.state == ui::PortMapping::Open && !mapping_.outside_port)
        mapping_.outside_port = port;
}

void HeadlessServices::net_unmap_port() {
    // Port 0 means no mapping, so repeated calls log a single unmap.
    if (!mapping_.port) return;
    router_calls.push_back("unmap " + std::to_string(mapping_.port));
    mapping_ = {};
}

}  // namespace headless
