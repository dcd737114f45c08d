// The sockets of a game over the network: QTcpServer, QSslSocket and QUdpSocket, each known
// to the game by a number. Qt reads and writes them in its event loop; a wait there wakes as
// soon as one has something new, so a waiting game costs no processor time. Every connection
// is TLS (tls_identity.h): the game's bytes go through once the connection is encrypted, and
// to a pinned one only once the other end has shown the certificate it was pinned to.
#include "platform/qtnet/sockets.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QRandomGenerator>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>

#include "platform/qtnet/port_mapper.h"
#include "platform/qtnet/tls_identity.h"

namespace qtnet {

namespace {

// A listener whose connections begin their TLS handshake as they are accepted. They are handed
// to the game at once, not once encrypted: the game's own deadline for a hello (and its bound
// on connections waiting to join) holds for a handshake that never ends too.
class TlsServer : public QTcpServer {
  public:
    explicit TlsServer(const QSslConfiguration& configuration) : configuration_(configuration) {}

  protected:
    void incomingConnection(qintptr descriptor) override {
        auto* s = new QSslSocket(this);
        if (!s->setSocketDescriptor(descriptor)) {
            delete s;
            return;
        }
        s->setSslConfiguration(configuration_);
        s->startServerEncryption();
        addPendingConnection(s);
    }

  private:
    QSslConfiguration configuration_;
};

}  // namespace

// Where a connection stands in its proof of who is at the other end.
struct Trust {
    QString pin;              // the fingerprint the other end must show, or empty
    bool ready = false;       // encrypted, and the pin (if any) matched
    bool told = false;        // connected() has said so since it became ready
    bool pin_failed = false;  // another certificate came: closed before a byte of the game
};

struct Sockets::Table {
    std::map<int, QTcpServer*> servers;
    std::map<int, QTcpSocket*> sockets;
    std::map<int, QUdpSocket*> datagrams;
    std::map<int, std::unique_ptr<QTimer>> keepalives;  // by connection
    std::map<int, std::shared_ptr<Trust>> trust;        // by connection, where encrypted
    bool tls = true;
    std::optional<TlsIdentity> identity;  // made by the first listener
    int next = 1;
    ~Table() {
        keepalives.clear();
        for (auto& [n, s] : servers) delete s;
        for (auto& [n, s] : sockets) delete s;
        for (auto& [n, s] : datagrams) delete s;
    }
};

Sockets::Sockets(Privacy privacy) : table_(std::make_unique<Table>()) {
    table_->tls = privacy == Privacy::Tls;
}

Sockets::~Sockets() = default;

namespace {
// The address as the game shows and counts it: an IPv4 address mapped into IPv6 as plain IPv4.
std::string address_text(const QHostAddress& from) {
    bool v4 = false;
    const quint32 ip4 = from.toIPv4Address(&v4);
    return v4 ? QHostAddress(ip4).toString().toStdString() : from.toString().toStdString();
}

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

bool Sockets::has_news() const {
    if (mapper_ && mapper_->has_news()) return true;
    for (const auto& [n, s] : table_->servers)
        if (s->hasPendingConnections()) return true;
    for (const auto& [n, s] : table_->sockets)
        if (s->bytesAvailable() > 0 || s->state() == QAbstractSocket::UnconnectedState) return true;
    for (const auto& [n, t] : table_->trust)
        if (t->ready && !t->told) return true;
    for (const auto& [n, s] : table_->datagrams)
        if (s->hasPendingDatagrams()) return true;
    return false;
}

int Sockets::listen(int port) {
    Table& t = *table_;
    if (t.tls && !t.identity) {
        TlsIdentity made;
        if (!make_tls_identity(made)) {
            std::fprintf(stderr,
                         "Netzwerk: TLS ist nicht verfügbar (OpenSSL fehlt), kein Spiel "
                         "ohne Verschlüsselung\n");
            return 0;
        }
        t.identity = std::move(made);
    }
    QTcpServer* server = t.tls ? new TlsServer(tls_configuration(&*t.identity)) : new QTcpServer;
    if (port < 1 || port > 65535 || !server->listen(QHostAddress::Any, quint16(port))) {
        delete server;
        return 0;
    }
    t.servers[t.next] = server;
    return t.next++;
}

int Sockets::accept(int listener) {
    Table& n = *table_;
    const auto it = n.servers.find(listener);
    if (it == n.servers.end() || !it->second->hasPendingConnections()) return 0;
    QTcpSocket* s = it->second->nextPendingConnection();
    s->setParent(nullptr);
    s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // A computer that vanished without closing (its cable pulled) is found by the system.
    s->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    // The host waits for a hello, not for the handshake: only its bytes are news.
    if (auto* tls = qobject_cast<QSslSocket*>(s)) watch(n.next, tls, {})->told = true;
    n.sockets[n.next] = s;
    return n.next++;
}

Trust* Sockets::watch(int conn, QSslSocket* s, const QString& pin) {
    auto t = std::make_shared<Trust>();
    t->pin = pin;
    // The slot runs before any byte of the game can go: the game writes only once connected()
    // says so, and that needs this verdict.
    QObject::connect(s, &QSslSocket::encrypted, s, [s, t] {
        if (t->pin.isEmpty() || fingerprint_of(s->peerCertificate()) == t->pin) {
            t->ready = true;
            return;
        }
        t->pin_failed = true;
        s->abort();
    });
    Trust* kept = t.get();
    table_->trust[conn] = std::move(t);
    return kept;
}

int Sockets::connect(const std::string& host, int port) {
    return connect_to(host, port, {});
}

int Sockets::connect_pinned(const std::string& host, int port, const std::string& fingerprint) {
    // Only a platform that encrypts can check who answers.
    if (!table_->tls || fingerprint.empty()) return 0;
    return connect_to(host, port, QString::fromStdString(fingerprint));
}

int Sockets::connect_to(const std::string& host, int port, const QString& pin) {
    if (host.empty() || port < 1 || port > 65535) return 0;
    Table& n = *table_;
    QTcpSocket* s = nullptr;
    if (n.tls) {
        auto* tls = new QSslSocket;
        tls->setSslConfiguration(tls_configuration(nullptr));
        watch(n.next, tls, pin);
        s = tls;
    } else {
        s = new QTcpSocket;
    }
    s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    s->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    if (auto* tls = qobject_cast<QSslSocket*>(s))
        tls->connectToHostEncrypted(QString::fromStdString(host), quint16(port));
    else
        s->connectToHost(QString::fromStdString(host), quint16(port));
    n.sockets[n.next] = s;
    return n.next++;
}

bool Sockets::usable(int conn) const {
    const auto it = table_->sockets.find(conn);
    if (it == table_->sockets.end() || it->second->state() != QAbstractSocket::ConnectedState)
        return false;
    const auto t = table_->trust.find(conn);
    return t == table_->trust.end() || t->second->ready;
}

bool Sockets::pin_failed(int conn) const {
    const auto t = table_->trust.find(conn);
    return t != table_->trust.end() && t->second->pin_failed;
}

std::string Sockets::host_fingerprint() const {
    return table_->identity ? fingerprint_of(table_->identity->certificate).toStdString() : "";
}

bool Sockets::open(int conn) {
    const auto it = table_->sockets.find(conn);
    if (it == table_->sockets.end()) return false;
    // Bytes that came before the close are still handed out.
    return it->second->state() != QAbstractSocket::UnconnectedState ||
           it->second->bytesAvailable() > 0;
}

bool Sockets::connected(int conn) {
    if (!usable(conn)) return false;
    if (const auto t = table_->trust.find(conn); t != table_->trust.end()) t->second->told = true;
    return true;
}

void Sockets::send(int conn, const std::string& bytes) {
    const auto it = table_->sockets.find(conn);
    if (it == table_->sockets.end()) return;
    // Nothing goes to a pinned connection before the other end has proved who it is.
    if (const auto t = table_->trust.find(conn);
        t != table_->trust.end() && !t->second->pin.isEmpty() && !t->second->ready)
        return;
    it->second->write(bytes.data(), qint64(bytes.size()));
    // Written at once where the socket takes it, so the watching screens need not wait for
    // the next pass of the event loop.
    it->second->flush();
}

std::string Sockets::receive(int conn, size_t limit) {
    const auto it = table_->sockets.find(conn);
    // A connection aborted by its TLS (a handshake that failed, another certificate) is
    // closed for reading too.
    if (it == table_->sockets.end() || !it->second->isReadable()) return "";
    const QByteArray b = it->second->read(qint64(limit));
    return std::string(b.constData(), size_t(b.size()));
}

void Sockets::close(int conn) {
    Table& n = *table_;
    n.keepalives.erase(conn);
    n.trust.erase(conn);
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
        // The router's door of this port closes with it.
        if (mapper_ && mapper_->port() == int(s->second->serverPort())) mapper_->unmap();
        delete s->second;
        n.servers.erase(s);
    } else if (auto d = n.datagrams.find(conn); d != n.datagrams.end()) {
        delete d->second;
        n.datagrams.erase(d);
    }
}

// The bytes go out whole between two of the game's own writes (one thread): they never split
// a message. A connection still being made gets them once it is made; a closed one stops them.
void Sockets::keepalive(int conn, const std::string& bytes, int every_ms) {
    Table& n = *table_;
    n.keepalives.erase(conn);
    const auto it = n.sockets.find(conn);
    if (it == n.sockets.end() || bytes.empty() || every_ms <= 0) return;
    QTcpSocket* s = it->second;
    if (s->state() == QAbstractSocket::UnconnectedState) return;
    auto timer = std::make_unique<QTimer>();
    QTimer* t = timer.get();
    const QByteArray frame(bytes.data(), qsizetype(bytes.size()));
    QObject::connect(t, &QTimer::timeout, t, [this, conn, t, frame] {
        const auto found = table_->sockets.find(conn);
        const QAbstractSocket::SocketState state = found == table_->sockets.end()
                                                       ? QAbstractSocket::UnconnectedState
                                                       : found->second->state();
        // A connection whose handshake is still under way gets its first beat once it is done.
        if (state == QAbstractSocket::ConnectedState && usable(conn)) {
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

std::string Sockets::peer_address(int conn) {
    const auto it = table_->sockets.find(conn);
    if (it == table_->sockets.end()) return "";
    return address_text(it->second->peerAddress());
}

std::string Sockets::random_bytes(size_t n) {
    std::string bytes(n, '\0');
    QRandomGenerator* system = QRandomGenerator::system();
    for (char& b : bytes) b = static_cast<char>(system->generate() & 0xff);
    return bytes;
}

uint32_t Sockets::join_code() {
    if (const char* fixed = std::getenv("BRONTAL_JOIN_CODE"); fixed && *fixed) {
        const unsigned long v = std::strtoul(fixed, nullptr, 10);
        if (v <= 999999) return uint32_t(v);
    }
    std::random_device rd;
    return uint32_t(rd() % 1000000);
}

int Sockets::open_datagrams(int port) {
    if (port != 0) port = lan_port(port);
    auto* s = new QUdpSocket;
    if (port < 0 || port > 65535 ||
        !s->bind(QHostAddress::AnyIPv4, quint16(port), QUdpSocket::ShareAddress)) {
        delete s;
        return 0;
    }
    Table& n = *table_;
    n.datagrams[n.next] = s;
    return n.next++;
}

void Sockets::send_datagram(int sock, const std::string& address, int port,
                            const std::string& bytes) {
    const auto it = table_->datagrams.find(sock);
    if (it == table_->datagrams.end() || port < 1 || port > 65535) return;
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

bool Sockets::receive_datagram(int sock, std::string& bytes, std::string& address, int& port) {
    const auto it = table_->datagrams.find(sock);
    if (it == table_->datagrams.end() || !it->second->hasPendingDatagrams()) return false;
    const QNetworkDatagram d = it->second->receiveDatagram(2048);
    bytes.assign(d.data().constData(), size_t(d.data().size()));
    address = address_text(d.senderAddress());
    port = d.senderPort();
    return true;
}

void Sockets::map_port(int port, int lease_s) {
    if (!mapper_)
        // The mapper's thread wakes the event loop: a wait there then looks at has_news().
        mapper_ = std::make_unique<PortMapper>([] {
            if (QCoreApplication* app = QCoreApplication::instance())
                QMetaObject::invokeMethod(
                    app, [] {}, Qt::QueuedConnection);
        });
    if (const char* given = std::getenv("BRONTAL_PORT_LEASE"); given && *given) {
        const long v = std::strtol(given, nullptr, 10);
        if (v >= 2 && v <= 86400) lease_s = int(v);
    }
    // The tests that must talk to this machine alone ask no router.
    if (const char* router = std::getenv("BRONTAL_ROUTER"); router && std::string(router) == "none")
        mapper_->refuse(port);
    else
        mapper_->map(port, lease_s);
}

ui::PortMapping Sockets::port_mapping() {
    return mapper_ ? mapper_->state() : ui::PortMapping{};
}

void Sockets::unmap_port() {
    if (mapper_) mapper_->unmap();
}

}  // namespace qtnet
