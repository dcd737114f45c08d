// The program's entry point: the only file that knows both the game and its Qt platform.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QTimer>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <thread>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <fontconfig/fontconfig.h>
#include <langinfo.h>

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

// Window titles go to the X server as text of the locale's character set. A machine whose user
// has no locale set (a minimal install, a container) gives the C locale, in which the titles
// with umlauts ("Geschütz abfeuern") would reach the desktop garbled: the character set is then
// UTF-8 (C.UTF-8, present on every Debian), the rest of the locale stays as it was given.
static void use_utf8_characters() {
    std::setlocale(LC_ALL, "");
    const char* set = nl_langinfo(CODESET);
    if (std::strcmp(set, "UTF-8") == 0 || std::strcmp(set, "utf8") == 0) return;
    const char* all = std::getenv("LC_ALL");
    setenv(all && *all ? "LC_ALL" : "LC_CTYPE", "C.UTF-8", 1);
    std::setlocale(LC_ALL, "");
}

int main(int argc, char** argv) {
    use_utf8_characters();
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
