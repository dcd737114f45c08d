// brontal-host: the game without a window, hosting a network game on a server. Every player
// joins from their own computer; the host only orders and checks their answers and plays the
// computer players.
//   brontal-host [PORT [PLAYERS [BATTLEFIELD]]]   (4714, 2 and Brontal unless given)
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/startup.h"
#include "journal/keeper.h"
#include "journal/recorder.h"
#include "platform/server/server_services.h"
#include "program_start.h"
#include "state/battlefield.h"
#include "state/random.h"

int main(int argc, char** argv) {
    int port = 4714, players = 2;
    int64_t battlefield = state::kBrontal;
    if (argc > 1) port = std::atoi(argv[1]);
    if (argc > 2) players = std::atoi(argv[2]);
    if (port < 1 || port > 65535 || players < 2 || players > 16 ||
        (argc > 3 && !state::battlefield_from_text(argv[3], battlefield))) {
        std::fprintf(stderr,
                     "Aufruf: brontal-host [PORT [SPIELER [SCHLACHTFELD]]]  (Port 1 bis 65535, 2 "
                     "bis 16 Spieler, Brontal oder die Nummer eines neuen Schlachtfelds)\n");
        return 2;
    }
    // No screen and no display library: the windows of the game live in memory.
    QCoreApplication app(argc, argv);
    enter_data_folder();
    const uint64_t seed = game_seed();
    state::seed_random(seed);
    server::ServerServices platform;
    const uint64_t game_id = system_random_word();
    journal::Recorder recorder(platform, seed, game_id);
    journal::install_keeper(&recorder);
    ui::set_services(&recorder);
    int status = 0;
    try {
        if (!app::serve_network_game(port, players, battlefield)) {
            std::fprintf(stderr, "Der Port %d ist schon belegt.\n", port);
            status = 1;
        }
    } catch (const ui::ProgramEnd&) {
        recorder.close();
    }
    journal::install_keeper(nullptr);
    return status;
}
