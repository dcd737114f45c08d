// The network of the windowed game: the sockets of src/platform/qtnet, which brontal-host
// shares. Qt reads and writes them in its event loop; idle() wakes as soon as one has
// something new, so a waiting game costs no processor time.
#include "platform/qt/qt_services.h"

namespace qtplatform {

int QtServices::net_listen(int port) {
    return sockets_.listen(port);
}

int QtServices::net_accept(int listener) {
    return sockets_.accept(listener);
}

int QtServices::net_connect(const std::string& host, int port) {
    return sockets_.connect(host, port);
}

bool QtServices::net_open(int conn) {
    return sockets_.open(conn);
}

bool QtServices::net_connected(int conn) {
    return sockets_.connected(conn);
}

void QtServices::net_send(int conn, const std::string& bytes) {
    sockets_.send(conn, bytes);
}

std::string QtServices::net_receive(int conn, size_t limit) {
    return sockets_.receive(conn, limit);
}

void QtServices::net_close(int conn) {
    sockets_.close(conn);
}

void QtServices::net_keepalive(int conn, const std::string& bytes, int every_ms) {
    sockets_.keepalive(conn, bytes, every_ms);
}

std::string QtServices::net_peer_address(int conn) {
    return sockets_.peer_address(conn);
}

std::string QtServices::net_host_fingerprint() {
    return sockets_.host_fingerprint();
}

int QtServices::net_connect_pinned(const std::string& host, int port,
                                   const std::string& fingerprint) {
    return sockets_.connect_pinned(host, port, fingerprint);
}

bool QtServices::net_pin_failed(int conn) {
    return sockets_.pin_failed(conn);
}

std::string QtServices::system_random_bytes(size_t n) {
    return qtnet::Sockets::random_bytes(n);
}

uint32_t QtServices::net_join_code() {
    return qtnet::Sockets::join_code();
}

int QtServices::net_open_datagrams(int port) {
    return sockets_.open_datagrams(port);
}

void QtServices::net_send_datagram(int sock, const std::string& address, int port,
                                   const std::string& bytes) {
    sockets_.send_datagram(sock, address, port, bytes);
}

bool QtServices::net_receive_datagram(int sock, std::string& bytes, std::string& address,
                                      int& port) {
    return sockets_.receive_datagram(sock, bytes, address, port);
}

}  // namespace qtplatform
