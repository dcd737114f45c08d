// What TLS costs a network game, on the game's own sockets over this computer's loopback, both
// ends in one process: the join (from the connection begun to the host's first answer, through
// the handshake) and one message there and back on a connection that is up, each encrypted and
// plain side by side. Also the making of the host's key and certificate, once per hosting.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>
#include <string>

#include "bench_main.h"
#include "platform/qtnet/sockets.h"
#include "platform/qtnet/tls_identity.h"

namespace {

// Handles events until `done` holds; false after 10 s.
bool until(const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > 10000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return true;
}

// Reads `n` bytes from `conn`, handling events meanwhile.
bool take(qtnet::Sockets& s, int conn, size_t n) {
    std::string got;
    return until([&] {
        got += s.receive(conn, n - got.size());
        return got.size() >= n;
    });
}

// A host listening on a free port, and a joining game.
struct Ends {
    explicit Ends(qtnet::Privacy privacy) : host(privacy), joining(privacy) {
        for (int p = 30000 + int(getpid() % 20000), tries = 0; !listener && tries < 50;
             ++p, ++tries) {
            listener = host.listen(p);
            port = p;
        }
    }
    // A connection from the joining game, accepted and up; the host's end in `in`.
    int connect(int& in) {
        const int out = joining.connect("127.0.0.1", port);
        in = 0;
        if (!out || !until([&] {
                if (!in) in = host.accept(listener);
                return in && joining.connected(out);
            }))
            return 0;
        return out;
    }
    qtnet::Sockets host, joining;
    int listener = 0, port = 0;
};

const std::string kHello(40, 'h');   // about a hello with two names
const std::string kAnswer(60, 'a');  // about a turn's answer with its entries

qtnet::Privacy privacy_of(const benchmark::State& state) {
    return state.range(0) ? qtnet::Privacy::Tls : qtnet::Privacy::PlainForBenchmarks;
}

// The connection begun, up (the handshake too), the hello out and the host's first answer in.
void BM_Join(benchmark::State& state) {
    Ends ends(privacy_of(state));
    if (!ends.listener) return state.SkipWithError("no free port");
    for (auto _ : state) {
        int in = 0;
        const int out = ends.connect(in);
        if (!out) return state.SkipWithError("the connection did not come up");
        ends.joining.send(out, kHello);
        if (!take(ends.host, in, kHello.size())) return state.SkipWithError("no hello");
        ends.host.send(in, kAnswer);
        if (!take(ends.joining, out, kAnswer.size())) return state.SkipWithError("no answer");
        state.PauseTiming();
        ends.joining.close(out);
        ends.host.close(in);
        // Gone for good, as brontal-host's waits see to: sockets left over would slow every
        // pass of the event loop after them.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Join)->ArgName("tls")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One message from the joining game to the host and the host's answer back.
void BM_MessageThereAndBack(benchmark::State& state) {
    Ends ends(privacy_of(state));
    if (!ends.listener) return state.SkipWithError("no free port");
    int in = 0;
    const int out = ends.connect(in);
    if (!out) return state.SkipWithError("the connection did not come up");
    for (auto _ : state) {
        ends.joining.send(out, kAnswer);
        if (!take(ends.host, in, kAnswer.size())) return state.SkipWithError("no message");
        ends.host.send(in, kAnswer);
        if (!take(ends.joining, out, kAnswer.size())) return state.SkipWithError("no answer");
    }
}
BENCHMARK(BM_MessageThereAndBack)->ArgName("tls")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Once per hosting: the key pair and the certificate.
void BM_HostIdentity(benchmark::State& state) {
    for (auto _ : state) {
        qtnet::TlsIdentity made;
        if (!qtnet::make_tls_identity(made)) return state.SkipWithError("no identity");
        benchmark::DoNotOptimize(made);
    }
}
BENCHMARK(BM_HostIdentity)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return bench::run_benchmarks(argc, argv);
}
