// The host's request to the home router: a port mapping through UPnP IGD (libminiupnpc) or,
// where the router offers no UPnP, NAT-PMP (libnatpmp). The libraries block while they ask, so
// the asking happens on a thread of its own; the game's thread reads the state and is woken
// through `woken` when it changes. The thread renews the mapping at half its lease and removes
// it when told to or when the mapper goes, so a crash leaves it open one lease at most.
#pragma once

#include <functional>
#include <memory>

#include "ui/services.h"

namespace qtnet {

class PortMapper {
  public:
    // `woken` is called on the mapper's thread whenever the state changed.
    explicit PortMapper(std::function<void()> woken);
    ~PortMapper();
    PortMapper(const PortMapper&) = delete;
    PortMapper& operator=(const PortMapper&) = delete;

    // Asks for `port` (an earlier mapping goes first).
    void map(int port, int lease_s);
    // Answers "no router" for `port` at once, asking nobody.
    void refuse(int port);
    // The state now; reading it takes the news.
    ui::PortMapping state();
    // Whether the state changed since it was last read.
    bool has_news() const;
    // Removes the mapping, waiting a moment for the router's answer.
    void unmap();
    int port() const;

    struct Shared;

  private:
    std::function<void()> woken_;
    std::shared_ptr<Shared> shared_;
};

}  // namespace qtnet
