// server_services.h: the platform of brontal-host, the game without a window on a server.
// Windows, dialogs and drawing live in memory as on the headless platform (nothing is drawn
// and no display library is linked); the network is the real one (src/platform/qtnet), the
// clock is the system's, and the waits block in Qt's event loop until a socket has news or
// the time is up, so a host that waits for its players uses no processor time. Needs a
// QCoreApplication.
#pragma once

#include <QElapsedTimer>
#include <cstdint>
#include <string>

#include "platform/headless/headless_services.h"
#include "platform/qtnet/sockets.h"

namespace server {

class ServerServices : public headless::HeadlessServices {
  public:
    ServerServices();

    // --- Waits: in Qt's event loop, woken by the sockets. ---
    bool next_event(ui::EventRecord& e) override;
    void idle(int ms) override;
    void idle_for_input(int ms) override { idle(ms); }
    // No one sits at a server: a wait ends for input only when the game queued an event.
    bool input_pending() override { return !events.empty(); }

    // Boxes for another computer's player are only counted: a server plays for months.
    int show_box(int, const std::string&, int, const std::string&) override { return ++boxes_; }
    void close_shown_box(int) override {}

    int64_t clock_ms() override { return clock_.elapsed(); }
    int64_t free_memory() override;

    // --- Network ---
    int net_listen(int port) override { return sockets_.listen(port); }
    int net_accept(int listener) override { return sockets_.accept(listener); }
    int net_connect(const std::string& host, int port) override {
        return sockets_.connect(host, port);
    }
    bool net_open(int conn) override { return sockets_.open(conn); }
    bool net_connected(int conn) override { return sockets_.connected(conn); }
    void net_send(int conn, const std::string& bytes) override { sockets_.send(conn, bytes); }
    std::string net_receive(int conn, size_t limit) override {
        return sockets_.receive(conn, limit);
    }
    void net_close(int conn) override { sockets_.close(conn); }
    void net_keepalive(int conn, const std::string& bytes, int every_ms) override {
        sockets_.keepalive(conn, bytes, every_ms);
    }
    std::string net_peer_address(int conn) override { return sockets_.peer_address(conn); }
    std::string system_random_bytes(size_t n) override { return qtnet::Sockets::random_bytes(n); }
    uint32_t net_join_code() override { return qtnet::Sockets::join_code(); }
    int net_open_datagrams(int port) override { return sockets_.open_datagrams(port); }
    void net_send_datagram(int sock, const std::string& address, int port,
                           const std::string& bytes) override {
        sockets_.send_datagram(sock, address, port, bytes);
    }
    bool net_receive_datagram(int sock, std::string& bytes, std::string& address,
                              int& port) override {
        return sockets_.receive_datagram(sock, bytes, address, port);
    }
    std::string net_host_fingerprint() override { return sockets_.host_fingerprint(); }
    int net_connect_pinned(const std::string& host, int port,
                           const std::string& fingerprint) override {
        return sockets_.connect_pinned(host, port, fingerprint);
    }
    bool net_pin_failed(int conn) override { return sockets_.pin_failed(conn); }
    void net_map_port(int port, int lease_s) override { sockets_.map_port(port, lease_s); }
    ui::PortMapping net_port_mapping() override { return sockets_.port_mapping(); }
    void net_unmap_port() override { sockets_.unmap_port(); }

  private:
    qtnet::Sockets sockets_;
    QElapsedTimer clock_;
    int boxes_ = 0;
};

}  // namespace server
