// A test proxy between the games of a network game on this machine: it listens on 127.0.0.1 at
// the first port, connects each connection it accepts to 127.0.0.1 at the second, and passes
// the bytes on both ways in pieces of 1 to 64 bytes with a pause of up to 3 ms before each, so
// the games see their messages split and delayed. SIGUSR1 cuts every connection at once (the
// bytes still under way are lost), as a network that drops a link. Ends on SIGTERM.
//   net_proxy LISTEN_PORT TARGET_PORT
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

volatile sig_atomic_t cut = 0;

sockaddr_in local(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

struct Pair {
    int a, b;  // the accepted connection and the one to the target
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: net_proxy LISTEN_PORT TARGET_PORT\n");
        return 2;
    }
    const int listen_port = std::atoi(argv[1]), target = std::atoi(argv[2]);
    signal(SIGUSR1, [](int) { cut = 1; });
    signal(SIGPIPE, SIG_IGN);
    const int server = socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    setsockopt(server, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in at = local(listen_port);
    if (bind(server, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || listen(server, 8) != 0) {
        std::perror("net_proxy");
        return 1;
    }
    std::mt19937 random(5);
    std::vector<Pair> pairs;
    char buf[4096];
    for (;;) {
        if (cut) {
            for (const Pair& p : pairs) {
                close(p.a);
                close(p.b);
            }
            pairs.clear();
            cut = 0;
            std::fprintf(stderr, "net_proxy: every connection cut\n");
        }
        std::vector<pollfd> fds{{server, POLLIN, 0}};
        for (const Pair& p : pairs) {
            fds.push_back({p.a, POLLIN, 0});
            fds.push_back({p.b, POLLIN, 0});
        }
        if (poll(fds.data(), fds.size(), 200) < 0) continue;
        if (fds[0].revents & POLLIN) {
            const int a = accept(server, nullptr, nullptr);
            const int b = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in to = local(target);
            if (a >= 0 && connect(b, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) {
                pairs.push_back({a, b});
            } else {
                if (a >= 0) close(a);
                close(b);
            }
        }
        std::vector<size_t> closed;
        for (size_t k = 0; k < pairs.size(); ++k) {
            for (int side = 0; side < 2; ++side) {
                const pollfd& f = fds[1 + 2 * k + side];
                if (!(f.revents & (POLLIN | POLLHUP | POLLERR))) continue;
                const int from = side ? pairs[k].b : pairs[k].a,
                          to = side ? pairs[k].a : pairs[k].b;
                const ssize_t n = read(from, buf, sizeof buf);
                if (n <= 0) {
                    closed.push_back(k);
                    break;
                }
                for (ssize_t done = 0; done < n;) {
                    const ssize_t piece = std::min<ssize_t>(n - done, 1 + random() % 64);
                    usleep(random() % 3000);
                    if (write(to, buf + done, size_t(piece)) != piece) break;
                    done += piece;
                }
            }
        }
        for (auto it = closed.rbegin(); it != closed.rend(); ++it) {
            close(pairs[*it].a);
            close(pairs[*it].b);
            pairs.erase(pairs.begin() + long(*it));
        }
    }
}
