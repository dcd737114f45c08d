// Media commands, the clock, the trace file, the mouse, the cursor, waiting in Qt's event loop
// and what the system offers.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibrary>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/qt/qt_services.h"
#include "platform/qt/sound/sound_module.h"

namespace qtplatform {

namespace {
bool starts_with(const std::string& s, const std::string& head) {
    return s.rfind(head, 0) == 0;
}

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// Whether something accepts connections at a local socket.
bool socket_listens(const std::string& path) {
    sockaddr_un a{};
    if (path.empty() || path.size() >= sizeof a.sun_path) return false;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    a.sun_family = AF_UNIX;
    std::memcpy(a.sun_path, path.c_str(), path.size());
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(fd);
    return ok;
}

// A line "default-server = ..." that is not commented out.
bool names_a_server(const std::string& conf) {
    std::ifstream in(conf);
    std::string line;
    while (std::getline(in, line)) {
        const auto at = line.find_first_not_of(" \t");
        if (at != std::string::npos && line.compare(at, 14, "default-server") == 0) return true;
    }
    return false;
}

enum class Audio { No, Yes, Ask };

// Whether the media system will find a sound server, decided without loading it where the
// answer is certain: the server's socket accepts connections (yes), or no server is named,
// listens or could be started (no). Anything else is left to the media system itself.
Audio sound_server() {
    const std::string named = env("PULSE_SERVER");
    if (!named.empty()) {
        std::string path = starts_with(named, "unix:") ? named.substr(5) : named;
        if (path.empty() || path[0] != '/' || path.find_first_of(" \t") != std::string::npos)
            return Audio::Ask;
        return socket_listens(path) ? Audio::Yes : Audio::No;
    }
    std::vector<std::string> sockets;
    if (!env("PULSE_RUNTIME_PATH").empty())
        sockets.push_back(env("PULSE_RUNTIME_PATH") + "/native");
    if (!env("XDG_RUNTIME_DIR").empty())
        sockets.push_back(env("XDG_RUNTIME_DIR") + "/pulse/native");
    sockets.push_back("/run/user/" + std::to_string(getuid()) + "/pulse/native");
    sockets.push_back("/run/pulse/native");
    sockets.push_back("/var/run/pulse/native");
    for (const std::string& s : sockets)
        if (socket_listens(s)) return Audio::Yes;
    // A server the media system would start itself, or one named by the client settings.
    if (!env("PULSE_CLIENTCONFIG").empty()) return Audio::Ask;
    std::vector<std::string> confs{"/etc/pulse/client.conf"};
    if (!env("HOME").empty()) confs.push_back(env("HOME") + "/.config/pulse/client.conf");
    for (const std::string& c : confs)
        if (names_a_server(c)) return Audio::Ask;
    if (QDir("/etc/pulse/client.conf.d").exists() &&
        !QDir("/etc/pulse/client.conf.d").entryList(QDir::Files).isEmpty())
        return Audio::Ask;
    for (const char* server : {"/usr/bin/pulseaudio", "/usr/local/bin/pulseaudio"})
        if (access(server, X_OK) == 0) return Audio::Ask;
    return Audio::No;
}
}  // namespace

// The sound back end is loaded once, when it is first needed; without it the game is silent.
bool QtServices::load_sound_module() {
    if (sound_.tried) return sound_.outputs != nullptr;
    sound_.tried = true;
    // Beside the program in the build's game folder; in its own folder once installed.
    QStringList dirs{QCoreApplication::applicationDirPath()};
#ifdef BRONTAL_SOUND_MODULE_DIR
    dirs << QDir(dirs[0]).filePath(QStringLiteral(BRONTAL_SOUND_MODULE_DIR));
#endif
    const QString name = QString::fromLatin1(kSoundModuleFile);
    for (const QString& dir : dirs) {
        QLibrary lib(QDir(dir).filePath(name));
        if (!QFileInfo::exists(lib.fileName()) || !lib.load()) continue;
        auto outputs = reinterpret_cast<int (*)()>(lib.resolve("brontal_sound_outputs"));
        auto open = reinterpret_cast<void* (*)(const char*)>(lib.resolve("brontal_sound_open"));
        auto play = reinterpret_cast<void (*)(void*)>(lib.resolve("brontal_sound_play"));
        auto close = reinterpret_cast<void (*)(void*)>(lib.resolve("brontal_sound_close"));
        if (!outputs || !open || !play || !close) continue;
        sound_ = {true, outputs, open, play, close};  // the module stays loaded
        return true;
    }
    return false;
}

void QtServices::close_sounds() {
    for (auto& [alias, sound] : sounds_) sound_.close(sound);
    sounds_.clear();
}

// Called by the sound check at start-up and by the sound effects. Without audio every sound
// command is silently accepted.
std::string QtServices::media_command(const std::string& command) {
    if (command == "capability waveaudio can play") {
        switch (sound_server()) {
            case Audio::Yes:
                return "true";
            case Audio::No:
                return "false";
            case Audio::Ask:
                return load_sound_module() && sound_.outputs() > 0 ? "true" : "false";
        }
    }
    if (starts_with(command, "open ")) {
        const auto at = command.rfind(" alias ");
        if (at == std::string::npos || at < 5) return "";
        const std::string file = command.substr(5, at - 5), alias = command.substr(at + 7);
        if (auto it = sounds_.find(alias); it != sounds_.end()) {
            sound_.close(it->second);
            sounds_.erase(it);
        }
        if (!load_sound_module()) return "";
        if (void* sound = sound_.open(file.c_str())) sounds_[alias] = sound;
        return "";
    }
    std::istringstream words(command);
    std::string verb, alias;
    words >> verb >> alias;
    auto it = sounds_.find(alias);
    if (verb == "play" && it != sounds_.end()) {
        sound_.play(it->second);  // "from 1": from the start
    } else if (verb == "close" && it != sounds_.end()) {
        sound_.close(it->second);
        sounds_.erase(it);
    }
    return "";
}

void QtServices::trace(const char* what) {
    static std::FILE* file = [] {
        const char* name = std::getenv("BRONTAL_TRACE_FILE");
        return name && *name ? std::fopen(name, "a") : nullptr;
    }();
    if (!file) return;
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    std::fprintf(file, "%s %lld\n", what,
                 static_cast<long long>(t.tv_sec) * 1000000000 + t.tv_nsec);
    std::fflush(file);
}

int64_t QtServices::clock_ms() {
    return clock_.elapsed();
}

// Called by every pass of the main loop and by the waits for a released button.
ui::MouseState QtServices::mouse_state(int win) {
    const Qt::MouseButtons b0 = QGuiApplication::mouseButtons();
    // A press already released is read where it happened.
    QPoint at = win == latched_window_ && b0 == Qt::NoButton ? latched_at_ : QCursor::pos();
    if (QWidget* c = client_widget(win)) at = c->mapFromGlobal(at);
    const int held = held_buttons(win);
    read_window_ = win;
    read_buttons_ = held;
    return {at.x(), at.y(), held};
}

// A button counts as held in the window it was pressed in: the press on the title's "Altes
// Spiel" still held when the main window opens under it is no press on the battlefield.
int QtServices::held_buttons(int win) const {
    const Qt::MouseButtons b =
        win == pressed_window_ ? QGuiApplication::mouseButtons() : Qt::MouseButtons(Qt::NoButton);
    int held = (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) |
               (b & Qt::MiddleButton ? 4 : 0);
    if (win == latched_window_) held |= latched_buttons_;
    return held;
}

void QtServices::set_cursor(ui::Cursor c) {
    if (c == ui::Cursor::Hourglass && !hourglass_) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        hourglass_ = true;
    } else if (c == ui::Cursor::Arrow && hourglass_) {
        QGuiApplication::restoreOverrideCursor();
        hourglass_ = false;
    }
}

void QtServices::pump_events(int ms, const std::function<bool()>& done) {
    QDeadlineTimer deadline =
        ms < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(ms, Qt::PreciseTimer);
    QTimer wake;  // its timeout ends the wait for more events
    if (ms >= 0) {
        wake.setTimerType(Qt::PreciseTimer);
        wake.setSingleShot(true);
        wake.start(ms);
    }
    do {
        if (done()) return;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    } while (!deadline.hasExpired());
}

int QtServices::screen_depth() {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->depth() : 24;
}

// The memory the system could still hand out, in bytes.
int64_t QtServices::free_memory() {
    std::ifstream in("/proc/meminfo");
    std::string key;
    int64_t kb = 0;
    std::string unit;
    while (in >> key >> kb) {
        std::getline(in, unit);
        if (key == "MemAvailable:") return kb * 1024;
    }
    return int64_t(sysconf(_SC_AVPHYS_PAGES)) * sysconf(_SC_PAGESIZE);
}

}  // namespace qtplatform
