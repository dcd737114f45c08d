// The sockets of a game over the network: QTcpServer, QTcpSocket and QUdpSocket, each known to
// the game by a number. Qt reads and writes them in its event loop; idle() wakes as soon as one
// has something new, so a waiting game costs no processor time.
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>
#include <cstdlib>
#include <memory>
#include <random>

#include "platform/qt/qt_services.h"

namespace qtplatform {

struct NetSockets {
    std::map<int, QTcpServer*> servers;
    std::map<int, QTcpSocket*> sockets;
    std::map<int, QUdpSocket*> datagrams;
    std::map<int, std::unique_ptr<QTimer>> keepalives;  // by connection
    int next = 1;
    ~NetSockets() {
        keepalives.clear();
        for (auto& [n, s] : servers) delete s;
        for (auto& [n, s] : sockets) delete s;
        for (auto& [n, s] : datagrams) delete s;
    }
};

void NetSocketsGone::operator()(NetSockets* n) const {
    delete n;
}

NetSockets& QtServices::net() {
    if (!net_) net_.reset(new NetSockets);
    return *net_;
}

// Something waits for the game: bytes, a connection to accept, a datagram, or a connection
// that closed and has not been reported closed yet.
bool QtServices::net_has_news() const {
    if (!net_) return false;
    for (const auto& [n, s] : net_->servers)
        if (s->hasPendingConnections()) return true;
    for (const auto& [n, s] : net_->sockets)
        if (s->bytesAvailable() > 0 || s->state() == QAbstractSocket::UnconnectedState) return true;
    for (const auto& [n, s] : net_->datagrams)
        if (s->hasPendingDatagrams()) return true;
    return false;
}

int QtServices::net_listen(int port) {
    auto* server = new QTcpServer;
    if (port < 1 || port > 65535 || !server->listen(QHostAddress::Any, quint16(port))) {
        delete server;
        return 0;
    }
    NetSockets& n = net();
    n.servers[n.next] = server;
    return n.next++;
}

int QtServices::net_accept(int listener) {
    NetSockets& n = net();
    const auto it = n.servers.find(listener);
    if (it == n.servers.end() || !it->second->hasPendingConnections()) return 0;
    QTcpSocket* s = it->second->nextPendingConnection();
    s->setParent(nullptr);
    s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // A computer that vanished without closing (its cable pulled) is found by the system.
    s->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    n.sockets[n.next] = s;
    return n.next++;
}

int QtServices::net_connect(const std::string& host, int port) {
    if (host.empty() || port < 1 || port > 65535) return 0;
    auto* s = new QTcpSocket;
    s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    s->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    s->connectToHost(QString::fromStdString(host), quint16(port));
    NetSockets& n = net();
    n.sockets[n.next] = s;
    return n.next++;
}

bool QtServices::net_open(int conn) {
    const auto it = net().sockets.find(conn);
    if (it == net().sockets.end()) return false;
    // Bytes that came before the close are still handed out.
    return it->second->state() != QAbstractSocket::UnconnectedState ||
           it->second->bytesAvailable() > 0;
}

bool QtServices::net_connected(int conn) {
    const auto it = net().sockets.find(conn);
    return it != net().sockets.end() && it->second->state() == QAbstractSocket::ConnectedState;
}

void QtServices::net_send(int conn, const std::string& bytes) {
    const auto it = net().sockets.find(conn);
    if (it == net().sockets.end()) return;
    it->second->write(bytes.data(), qint64(bytes.size()));
    // Written at once where the socket takes it, so the watching screens need not wait for
    // the next pass of the event loop.
    it->second->flush();
}

std::string QtServices::net_receive(int conn, size_t limit) {
    const auto it = net().sockets.find(conn);
    if (it == net().sockets.end()) return "";
    const QByteArray b = it->second->read(qint64(limit));
    return std::string(b.constData(), size_t(b.size()));
}

void QtServices::net_close(int conn) {
    NetSockets& n = net();
    n.keepalives.erase(conn);
    if (auto it = n.sockets.find(conn); it != n.sockets.end()) {
        QTcpSocket* s = it->second;
        n.sockets.erase(it);
        if (s->state() == QAbstractSocket::ConnectedState && s->bytesToWrite() > 0) {
            // The last words (a refusal) still go out; the socket goes once they have, or
            // after five seconds at the latest.
            QObject::connect(s, &QAbstractSocket::disconnected, s, &QObject::deleteLater);
            QTimer::singleShot(5000, s, &QObject::deleteLater);
            s->disconnectFromHost();
        } else {
            s->abort();
            s->deleteLater();
        }
    } else if (auto s = n.servers.find(conn); s != n.servers.end()) {
        delete s->second;
        n.servers.erase(s);
    } else if (auto d = n.datagrams.find(conn); d != n.datagrams.end()) {
        delete d->second;
        n.datagrams.erase(d);
    }
}

// The bytes go out whole between two of the game's own writes (one thread): they never split
// a message. A connection still being made gets them once it is made; a closed one stops them.
void QtServices::net_keepalive(int conn, const std::string& bytes, int every_ms) {
    NetSockets& n = net();
    n.keepalives.erase(conn);
    const auto it = n.sockets.find(conn);
    if (it == n.sockets.end() || bytes.empty() || every_ms <= 0) return;
    QTcpSocket* s = it->second;
    if (s->state() == QAbstractSocket::UnconnectedState) return;
    auto timer = std::make_unique<QTimer>();
    QTimer* t = timer.get();
    const QByteArray frame(bytes.data(), qsizetype(bytes.size()));
    QObject::connect(t, &QTimer::timeout, t, [this, conn, t, frame] {
        const auto found = net().sockets.find(conn);
        const QAbstractSocket::SocketState state = found == net().sockets.end()
                                                       ? QAbstractSocket::UnconnectedState
                                                       : found->second->state();
        if (state == QAbstractSocket::ConnectedState) {
            found->second->write(frame);
            found->second->flush();
        } else if (state == QAbstractSocket::UnconnectedState) {
            t->stop();
        }
    });
    QObject::connect(s, &QAbstractSocket::disconnected, t, &QTimer::stop);
    t->start(every_ms);
    n.keepalives[conn] = std::move(timer);
}

std::string QtServices::net_peer_address(int conn) {
    const auto it = net().sockets.find(conn);
    if (it == net().sockets.end()) return "";
    const QHostAddress from = it->second->peerAddress();
    bool v4 = false;
    const quint32 ip4 = from.toIPv4Address(&v4);
    return v4 ? QHostAddress(ip4).toString().toStdString() : from.toString().toStdString();
}

std::string QtServices::system_random_bytes(size_t n) {
    std::string bytes(n, '\0');
    QRandomGenerator* system = QRandomGenerator::system();
    for (char& b : bytes) b = static_cast<char>(system->generate() & 0xff);
    return bytes;
}

uint32_t QtServices::net_join_code() {
    if (const char* fixed = std::getenv("BRONTAL_JOIN_CODE"); fixed && *fixed) {
        const unsigned long v = std::strtoul(fixed, nullptr, 10);
        if (v <= 999999) return uint32_t(v);
    }
    std::random_device rd;
    return uint32_t(rd() % 1000000);
}

namespace {
// The port on which open games answer the search, when BRONTAL_LAN_PORT gives one instead of
// the game's own: the program tests that run side by side on one machine find only their own
// games. `port`: the one the game asked for.
int lan_port(int port) {
    const char* given = std::getenv("BRONTAL_LAN_PORT");
    if (!given || !*given) return port;
    const long v = std::strtol(given, nullptr, 10);
    return v >= 1 && v <= 65535 ? int(v) : port;
}
}  // namespace

// A port of 0 is any free one (the search's own); any other is where open games answer.
int QtServices::net_open_datagrams(int port) {
    if (port != 0) port = lan_port(port);
    auto* s = new QUdpSocket;
    if (port < 0 || port > 65535 ||
        !s->bind(QHostAddress::AnyIPv4, quint16(port), QUdpSocket::ShareAddress)) {
        delete s;
        return 0;
    }
    NetSockets& n = net();
    n.datagrams[n.next] = s;
    return n.next++;
}

void QtServices::net_send_datagram(int sock, const std::string& address, int port,
                                   const std::string& bytes) {
    const auto it = net().datagrams.find(sock);
    if (it == net().datagrams.end() || port < 1 || port > 65535) return;
    // The question goes to every computer of the local network; BRONTAL_LAN_ADDRESS sends it
    // to one address instead (the program tests ask this computer alone).
    QHostAddress to(QString::fromStdString(address));
    if (address.empty()) {
        const char* only = std::getenv("BRONTAL_LAN_ADDRESS");
        to = only && *only ? QHostAddress(QString::fromLatin1(only))
                           : QHostAddress(QHostAddress::Broadcast);
        port = lan_port(port);
    }
    it->second->writeDatagram(bytes.data(), qint64(bytes.size()), to, quint16(port));
}

bool QtServices::net_receive_datagram(int sock, std::string& bytes, std::string& address,
                                      int& port) {
    const auto it = net().datagrams.find(sock);
    if (it == net().datagrams.end() || !it->second->hasPendingDatagrams()) return false;
    const QNetworkDatagram d = it->second->receiveDatagram(2048);
    bytes.assign(d.data().constData(), size_t(d.data().size()));
    QHostAddress from = d.senderAddress();
    bool v4 = false;
    const quint32 ip4 = from.toIPv4Address(&v4);
    address = v4 ? QHostAddress(ip4).toString().toStdString() : from.toString().toStdString();
    port = d.senderPort();
    return true;
}

}  // namespace qtplatform
