// The program's entry point: the only file that knows both the game and its Qt platform.
#include <QApplication>
#include <QIcon>
#include <QTimer>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <fontconfig/fontconfig.h>
#include <langinfo.h>

#include "app/startup.h"
#include "journal/keeper.h"
#include "journal/recorder.h"
#include "platform/qt/qt_services.h"
#include "program_start.h"
#include "state/random.h"
#include "state/text_file.h"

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

// "brontal --fehlerbericht": the journal of the last game is kept as a bug report. Needs no
// display: the data folder is found from the program's own place.
static int keep_bug_report() {
    enter_data_folder();
    const std::string report = journal::keep_bug_report();
    if (report.empty()) {
        std::fprintf(stderr, "Es gibt kein Spielprotokoll.\n");
        return 1;
    }
    std::printf("%s\n", state::file_path(report).c_str());
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--fehlerbericht") return keep_bug_report();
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
    const uint64_t seed = game_seed();
    state::seed_random(seed);
    // A journal the last game left open (it crashed or was killed) becomes a bug report.
    const std::string report = journal::keep_unfinished_journal();
    if (!report.empty())
        std::fprintf(stderr, "Das Protokoll des abgebrochenen Spiels liegt in %s\n",
                     state::file_path(report).c_str());
    qtplatform::QtServices platform;
    const uint64_t game_id = system_random_word();
    journal::Recorder recorder(platform, seed, game_id);
    journal::install_keeper(&recorder);
    ui::set_services(&recorder);
    try {
        app::run_program();
    } catch (const ui::ProgramEnd&) {
        recorder.close();
    } catch (...) {
        // Anything else is a fault of the game: its journal is kept for the report.
        journal::install_keeper(nullptr);
        fonts.join();
        const std::string kept = journal::keep_unfinished_journal();
        if (!kept.empty())
            std::fprintf(stderr, "Das Protokoll des abgebrochenen Spiels liegt in %s\n",
                         state::file_path(kept).c_str());
        throw;
    }
    journal::install_keeper(nullptr);
    fonts.join();
    return 0;
}
