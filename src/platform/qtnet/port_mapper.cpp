#include "platform/qtnet/port_mapper.h"

#include <arpa/inet.h>
#include <miniupnpc/miniupnpc.h>
#include <miniupnpc/upnpcommands.h>
#include <miniupnpc/upnperrors.h>
#include <natpmp.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace qtnet {

namespace {

using Clock = std::chrono::steady_clock;

// How long one question to the router may take: the game never waits for it, but the end of
// the program waits for the removal of the mapping up to this long.
constexpr int kDiscoverMs = 1500;
constexpr auto kNatPmpAnswer = std::chrono::milliseconds(2000);
constexpr auto kRemovalWait = std::chrono::milliseconds(3000);
// After a failed renewal the next try comes this much later.
constexpr int kRetryS = 30;

void log_line(const std::string& line) {
    std::fprintf(stderr, "Netzwerk: Router: %s\n", line.c_str());
    std::fflush(stderr);
}

// One mapping made through UPnP IGD.
struct Upnp {
    UPNPUrls urls{};
    IGDdatas data{};
    bool have_urls = false;
    std::string lan_address, outside_address;
    ~Upnp() {
        if (have_urls) FreeUPNPUrls(&urls);
    }
    bool find() {
        int error = 0;
        UPNPDev* devices =
            upnpDiscover(kDiscoverMs, nullptr, nullptr, UPNP_LOCAL_PORT_ANY, 0, 2, &error);
        if (!devices) return false;
        char lan[64] = {0};
        const int found = UPNP_GetValidIGD(devices, &urls, &data, lan, sizeof lan);
        freeUPNPDevlist(devices);
        if (found == 0) return false;
        have_urls = true;
        // 1: a connected IGD; 2 and 3: one that is not connected or not an IGD at all.
        if (found != 1) return false;
        lan_address = lan;
        char outside[64] = {0};
        if (UPNP_GetExternalIPAddress(urls.controlURL, data.first.servicetype, outside) !=
                UPNPCOMMAND_SUCCESS ||
            !outside[0])
            return false;
        outside_address = outside;
        return true;
    }
    int add(int port, int lease_s) {
        const std::string p = std::to_string(port), lease = std::to_string(lease_s);
        return UPNP_AddPortMapping(urls.controlURL, data.first.servicetype, p.c_str(), p.c_str(),
                                   lan_address.c_str(), "Brontal", "TCP", nullptr, lease.c_str());
    }
    int remove(int port) {
        const std::string p = std::to_string(port);
        return UPNP_DeletePortMapping(urls.controlURL, data.first.servicetype, p.c_str(), "TCP",
                                      nullptr);
    }
};

// One NAT-PMP question and its answer, at most kNatPmpAnswer long (the library alone would try
// for two minutes).
bool natpmp_ask(natpmp_t& n, bool address, int port, int public_port, int lease_s,
                natpmpresp_t& answer) {
    const int sent = address ? sendpublicaddressrequest(&n)
                             : sendnewportmappingrequest(&n, NATPMP_PROTOCOL_TCP, uint16_t(port),
                                                         uint16_t(public_port), uint32_t(lease_s));
    if (sent < 0) return false;
    const auto until = Clock::now() + kNatPmpAnswer;
    for (;;) {
        timeval timeout{};
        if (getnatpmprequesttimeout(&n, &timeout) < 0) return false;
        const auto left =
            std::chrono::duration_cast<std::chrono::microseconds>(until - Clock::now());
        if (left.count() <= 0) return false;
        if (timeout.tv_sec * 1000000 + timeout.tv_usec > left.count()) {
            timeout.tv_sec = long(left.count() / 1000000);
            timeout.tv_usec = long(left.count() % 1000000);
        }
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(n.s, &fds);
        select(n.s + 1, &fds, nullptr, nullptr, &timeout);
        const int r = readnatpmpresponseorretry(&n, &answer);
        if (r == NATPMP_TRYAGAIN) continue;
        return r >= 0 && answer.resultcode == 0;
    }
}

// This computer's address toward the gateway (the one its own network knows it by): a datagram
// socket connected there says it without sending anything.
std::string local_toward(in_addr_t gateway) {
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    if (s < 0) return "";
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(5351);
    to.sin_addr.s_addr = gateway;
    sockaddr_in mine{};
    socklen_t size = sizeof mine;
    std::string text;
    if (connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&mine), &size) == 0) {
        char buffer[INET_ADDRSTRLEN] = {0};
        if (inet_ntop(AF_INET, &mine.sin_addr, buffer, sizeof buffer)) text = buffer;
    }
    close(s);
    return text;
}

struct NatPmp {
    natpmp_t n{};
    bool open = false;
    std::string outside_address;
    int outside_port = 0;
    ~NatPmp() {
        if (open) closenatpmp(&n);
    }
    bool find() {
        if (initnatpmp(&n, 0, 0) < 0) return false;
        open = true;
        natpmpresp_t answer{};
        if (!natpmp_ask(n, true, 0, 0, 0, answer)) return false;
        char text[INET_ADDRSTRLEN] = {0};
        inet_ntop(AF_INET, &answer.pnu.publicaddress.addr, text, sizeof text);
        outside_address = text;
        return true;
    }
    bool add(int port, int lease_s) {
        natpmpresp_t answer{};
        if (!natpmp_ask(n, false, port, outside_port ? outside_port : port, lease_s, answer))
            return false;
        outside_port = answer.pnu.newportmapping.mappedpublicport;
        return true;
    }
    bool remove(int port) {
        natpmpresp_t answer{};
        return natpmp_ask(n, false, port, 0, 0, answer);
    }
};

}  // namespace

struct PortMapper::Shared {
    std::mutex mutex;
    std::condition_variable changed;
    ui::PortMapping state;
    bool news = false;
    bool stop = false;  // the mapping is to go
    bool done = true;   // the thread has ended (the mapping, if any, is gone)
    uint64_t generation = 0;
};

namespace {

// The thread of one mapping: asks, renews, removes.
void run(std::shared_ptr<PortMapper::Shared> s, std::function<void()> woken, int port,
         int lease_s) {
    // The wake-up goes while the lock is held: once unmap() has the lock, the game's side may
    // go (the program ends), and no wake-up comes after.
    const auto publish = [&](const ui::PortMapping& m) {
        std::lock_guard<std::mutex> lock(s->mutex);
        if (s->stop) return;
        s->state = m;
        s->news = true;
        if (woken) woken();
    };
    const auto stopped_within = [&](std::chrono::seconds wait) {
        std::unique_lock<std::mutex> lock(s->mutex);
        return s->changed.wait_for(lock, wait, [&] { return s->stop; });
    };
    ui::PortMapping m;
    m.port = port;
    m.state = ui::PortMapping::None;
    Upnp upnp;
    NatPmp pmp;
    bool by_upnp = false, by_pmp = false;
    if (upnp.find()) {
        const int r = upnp.add(port, lease_s);
        if (r == UPNPCOMMAND_SUCCESS)
            by_upnp = true;
        else
            log_line("UPnP nahm die Freigabe nicht an (" + std::to_string(r) + " " +
                     strupnperror(r) + ")");
    }
    m.local_address = upnp.lan_address;
    if (!by_upnp && pmp.find()) by_pmp = pmp.add(port, lease_s);
    if (m.local_address.empty() && pmp.open) m.local_address = local_toward(pmp.n.gateway);
    if (by_upnp) {
        m.state = ui::PortMapping::Open;
        m.method = "UPnP";
        m.outside_address = upnp.outside_address;
        m.outside_port = port;
    } else if (by_pmp) {
        m.state = ui::PortMapping::Open;
        m.method = "NAT-PMP";
        m.outside_address = pmp.outside_address;
        m.outside_port = pmp.outside_port;
    }
    if (m.state == ui::PortMapping::Open)
        log_line(m.method + " gibt Port " + std::to_string(port) + " frei: " + m.outside_address +
                 ":" + std::to_string(m.outside_port) + " für " + std::to_string(lease_s) + " s");
    else
        log_line("weder UPnP noch NAT-PMP gibt Port " + std::to_string(port) + " frei");
    publish(m);
    if (m.state == ui::PortMapping::Open) {
        // Renewed at half the lease; a failed renewal is tried again soon.
        auto wait = std::chrono::seconds(std::max(1, lease_s / 2));
        while (!stopped_within(wait)) {
            const bool renewed =
                by_upnp ? upnp.add(port, lease_s) == UPNPCOMMAND_SUCCESS : pmp.add(port, lease_s);
            log_line(renewed
                         ? "Freigabe von Port " + std::to_string(port) + " erneuert"
                         : "Erneuern der Freigabe von Port " + std::to_string(port) + " misslang");
            wait = std::chrono::seconds(renewed ? std::max(1, lease_s / 2)
                                                : std::min(kRetryS, std::max(1, lease_s / 4)));
        }
        const bool removed = by_upnp ? upnp.remove(port) == UPNPCOMMAND_SUCCESS : pmp.remove(port);
        log_line(removed ? "Freigabe von Port " + std::to_string(port) + " entfernt"
                         : "Entfernen der Freigabe von Port " + std::to_string(port) +
                               " misslang (sie endet mit ihrer Frist)");
    }
    {
        std::lock_guard<std::mutex> lock(s->mutex);
        s->done = true;
    }
    s->changed.notify_all();
}

}  // namespace

PortMapper::PortMapper(std::function<void()> woken)
    : woken_(std::move(woken)), shared_(std::make_shared<Shared>()) {}

PortMapper::~PortMapper() {
    unmap();
}

void PortMapper::map(int port, int lease_s) {
    unmap();
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->state = {};
        shared_->state.state = ui::PortMapping::Asking;
        shared_->state.port = port;
        shared_->news = true;
        shared_->stop = false;
        shared_->done = false;
    }
    // The thread holds the shared state itself: should the router not answer the removal at
    // the program's end, the thread is left to finish on its own.
    std::thread(run, shared_, woken_, port, std::max(lease_s, 2)).detach();
}

void PortMapper::refuse(int port) {
    unmap();
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->state = {};
    shared_->state.port = port;
    shared_->news = true;
}

ui::PortMapping PortMapper::state() {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->news = false;
    return shared_->state;
}

bool PortMapper::has_news() const {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->news;
}

int PortMapper::port() const {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->state.port;
}

void PortMapper::unmap() {
    std::unique_lock<std::mutex> lock(shared_->mutex);
    // Nothing asked, nothing to remove (an answer given without asking goes all the same).
    if (shared_->done && !shared_->state.port) return;
    shared_->stop = true;
    shared_->changed.notify_all();
    shared_->changed.wait_for(lock, kRemovalWait, [&] { return shared_->done; });
    const bool finished = shared_->done;
    shared_->state = {};
    shared_->news = true;
    lock.unlock();
    // A thread still asking gets a state of its own: the next mapping must not meet it.
    if (!finished) shared_ = std::make_shared<Shared>();
}

}  // namespace qtnet
