// The start of every benchmark's game: fresh tables on a given platform, the dialog handler and
// the computer players installed, the random source seeded, as the program's start-up leaves them.
#pragma once

#include <cstdint>

#include "app/startup.h"
#include "computers/computer_player.h"
#include "dialogs/dialog_events.h"
#include "state/game.h"
#include "state/random.h"
#include "ui/events.h"
#include "ui/services.h"

namespace bench {

inline void fresh_tables(ui::Services& services, uint64_t seed) {
    ui::set_services(&services);
    ui::install_event_receiver(dialogs::HandleDialogEvent);
    computers::install_computer_players();
    state::game = state::Game{};
    state::clear_random_script();
    state::seed_random(seed);
    app::start_game_tables();
}

}  // namespace bench
