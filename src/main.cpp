// The program's entry point: the only file that knows both the game and its Qt platform.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QTimer>
#include <cstdlib>
#include <thread>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <fontconfig/fontconfig.h>

#include "app/startup.h"
#include "platform/qt/qt_services.h"
#include "state/random.h"

// The game reads its data from the current folder. An installed game keeps that data in its
// own folder (BRONTAL_DATA_DIR, relative to the program's folder) and goes there, wherever it
// was started; a game in the build's game folder stays where it was started.
static void enter_data_folder() {
#ifdef BRONTAL_DATA_DIR
    const QString folder =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(BRONTAL_DATA_DIR));
    if (QFileInfo::exists(folder + QStringLiteral("/felder.dat"))) QDir::setCurrent(folder);
#endif
}

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // Pictures (the title, the off-screen picture) come and go whole: a fixed threshold keeps
    // them in pages of their own, which go back when they are freed, instead of letting the
    // heap grow to hold them for good.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    // Reading the font configuration is the longest step before the title can be drawn: it
    // runs while the application connects to the display. The thread is done long before the
    // player clicks anything and is joined at the end.
    std::thread fonts([] { FcInit(); });
    QApplication app(argc, argv);
    // The desktop's menu entry and icon go by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("brontal"));
    // The icon comes from the desktop's theme, a lookup (and an SVG renderer) that would delay
    // the first picture: the windows get it once the game is on screen.
    QTimer::singleShot(
        1000, [] { QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("brontal"))); });
    enter_data_folder();
    // A fixed seed plays the same game again for the same clicks (the program tests use it).
    if (const char* seed = std::getenv("BRONTAL_SEED"); seed && *seed)
        state::seed_random(std::strtoull(seed, nullptr, 10));
    qtplatform::QtServices platform;
    ui::set_services(&platform);
    try {
        app::run_program();
    } catch (const ui::ProgramEnd&) {
    }
    fonts.join();
    return 0;
}
