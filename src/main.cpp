// The program's entry point: the only file that knows both the game and its Qt platform.
#include <QApplication>

#include "platform/qt/qt_services.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    qtplatform::QtServices platform;
    ui::set_services(&platform);
    try {
        shell::run_program();
    } catch (const ui::ProgramEnd&) {
    }
    return 0;
}
