// sockets.h: the sockets of a game over the network on Qt Core and Qt Network alone, so that
// both the windowed game and brontal-host (no display) use the same code. QTcpServer,
// QTcpSocket and QUdpSocket, each known to the game by a number > 0. Qt reads and writes them
// in its event loop: a wait that blocks in QCoreApplication::processEvents(WaitForMoreEvents)
// wakes as soon as one has something new, and has_news() says whether it has.
//
// The members answer what the services' net_* calls answer (src/ui/services.h); a platform
// forwards to them. Needs a QCoreApplication (or one of its subclasses).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "ui/services.h"

class QSslSocket;
class QString;

namespace qtnet {

class PortMapper;
struct Trust;

// Every connection of a game is TLS; plain TCP is there for the benchmark that measures what
// TLS costs.
enum class Privacy { Tls, PlainForBenchmarks };

class Sockets {
  public:
    explicit Sockets(Privacy privacy = Privacy::Tls);
    ~Sockets();
    Sockets(const Sockets&) = delete;
    Sockets& operator=(const Sockets&) = delete;

    // Something waits for the game: bytes, a connection to accept, a datagram, or a
    // connection that closed and has not been reported closed yet.
    bool has_news() const;

    int listen(int port);
    int accept(int listener);
    // An encrypted connection that takes the other end's certificate unseen (a game typed by
    // hand on the local network).
    int connect(const std::string& host, int port);
    // One whose other end must show the certificate with `fingerprint` (fingerprint_of); 0
    // for an empty one, or where the connections are plain.
    int connect_pinned(const std::string& host, int port, const std::string& fingerprint);
    bool pin_failed(int conn) const;
    // The fingerprint of this process's listeners' certificate ("" before the first listen,
    // and where the connections are plain).
    std::string host_fingerprint() const;
    bool open(int conn);
    // Up, encrypted, and the other end's certificate the pinned one if there is a pin.
    bool connected(int conn);
    // Bytes for a pinned connection before connected() are dropped: nothing reaches a host
    // before it has proved who it is. Another connection keeps them until it is up.
    void send(int conn, const std::string& bytes);
    std::string receive(int conn, size_t limit);
    void close(int conn);
    // A timer of Qt's event loop writes the bytes, so they go out also while the game waits in
    // a nested loop (a message box, the file dialog).
    void keepalive(int conn, const std::string& bytes, int every_ms);
    std::string peer_address(int conn);

    // A port of 0 is any free one (the search's own); any other is where open games answer
    // (BRONTAL_LAN_PORT moves it for the program tests).
    int open_datagrams(int port);
    void send_datagram(int sock, const std::string& address, int port, const std::string& bytes);
    bool receive_datagram(int sock, std::string& bytes, std::string& address, int& port);

    // `n` bytes from the system's source of chance.
    static std::string random_bytes(size_t n);
    // 0 to 999999 from the system's source; BRONTAL_JOIN_CODE fixes it for the program tests.
    static uint32_t join_code();

    // The home router's door (port_mapper.h): asked on a thread of its own, renewed at half the
    // lease, removed by unmap_port(), by closing the listener of that port, or when the sockets
    // go. The answer is news for has_news(); port_mapping() takes it. BRONTAL_PORT_LEASE gives
    // a shorter lease for the program tests; BRONTAL_ROUTER=none asks no router at all
    // (the tests that must talk to this machine alone).
    void map_port(int port, int lease_s);
    ui::PortMapping port_mapping();
    void unmap_port();

  private:
    int connect_to(const std::string& host, int port, const QString& pin);
    Trust* watch(int conn, QSslSocket* s, const QString& pin);
    bool usable(int conn) const;
    struct Table;
    std::unique_ptr<Table> table_;
    std::unique_ptr<PortMapper> mapper_;
};

}  // namespace qtnet
