// Media commands, the clock, the mouse, the cursor and what the system offers.
#include <unistd.h>

#include <QAudioDevice>
#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMediaDevices>
#include <QScreen>
#include <QSoundEffect>
#include <QUrl>
#include <fstream>
#include <sstream>

#include "platform/qt/qt_services.h"

namespace qtplatform {

namespace {
bool starts_with(const std::string& s, const std::string& head) {
    return s.rfind(head, 0) == 0;
}

// Without a sound server Qt lists no output, though a sound effect still claims to play.
bool audio_available() {
    return !QMediaDevices::audioOutputs().isEmpty();
}
}  // namespace

// Called by the sound check at start-up and by the sound effects. Without audio every sound
// command is silently accepted.
std::string QtServices::media_command(const std::string& command) {
    if (command == "capability waveaudio can play") return audio_available() ? "true" : "false";
    if (starts_with(command, "open ")) {
        const auto at = command.rfind(" alias ");
        if (at == std::string::npos || at < 5) return "";
        const std::string file = command.substr(5, at - 5), alias = command.substr(at + 7);
        sounds_.erase(alias);
        if (!audio_available()) return "";
        auto effect = std::make_unique<QSoundEffect>();
        effect->setSource(
            QUrl::fromLocalFile(QFileInfo(QString::fromStdString(file)).absoluteFilePath()));
        sounds_[alias] = std::move(effect);
        return "";
    }
    std::istringstream words(command);
    std::string verb, alias;
    words >> verb >> alias;
    auto it = sounds_.find(alias);
    if (verb == "play" && it != sounds_.end()) {
        it->second->stop();  // "from 1": from the start
        it->second->play();
    } else if (verb == "close" && it != sounds_.end()) {
        it->second->stop();
        sounds_.erase(it);
    }
    return "";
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

int QtServices::held_buttons(int win) const {
    const Qt::MouseButtons b = QGuiApplication::mouseButtons();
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
