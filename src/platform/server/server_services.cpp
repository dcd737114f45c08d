#include "platform/server/server_services.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <algorithm>

namespace server {

ServerServices::ServerServices() {
    // Nothing of what the game shows is kept: no one looks at it, and a game may run for long.
    record_ops = false;
    keep_logs = false;
    clock_.start();
}

// Sockets that were closed go for good here too: the game never runs Qt's own loop, whose end
// of a pass would delete them.
bool ServerServices::next_event(ui::EventRecord& e) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return HeadlessServices::next_event(e);
}

// Blocks in Qt's event loop until a socket has something for the game, the game has queued an
// event of its own, or `ms` milliseconds have passed (kUntilInput: no limit). A timer's tick
// (a keep-alive going out) wakes the loop but not the game.
void ServerServices::idle(int ms) {
    const bool endless = ms < 0;
    ms = endless ? -1 : std::max(ms, 1);
    QDeadlineTimer deadline =
        endless ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(ms, Qt::PreciseTimer);
    QTimer wake;  // its timeout ends the wait for more events
    if (!endless) {
        wake.setTimerType(Qt::PreciseTimer);
        wake.setSingleShot(true);
        wake.start(ms);
    }
    do {
        if (!events.empty() || sockets_.has_news()) return;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } while (!deadline.hasExpired());
}

// The memory the system could still hand out, in bytes.
int64_t ServerServices::free_memory() {
    return int64_t(sysconf(_SC_AVPHYS_PAGES)) * sysconf(_SC_PAGESIZE);
}

}  // namespace server
