#include "artillery/flight.h"

#include <algorithm>

#include "artillery/ballistics.h"
#include "artillery/impact.h"
#include "display/battle_display.h"
#include "display/sound.h"
#include "display/view.h"
#include "state/game.h"
#include "state/player_table.h"
#include "ui/events.h"

namespace artillery {

using state::game;

void launch_shell() {
    using state::cur;
    launch(game.shot, cur(state::kTankX), cur(state::kTankY), cur(state::kElevation),
           cur(state::kDirection), cur(state::kCharge), game.wind.direction);
}

bool flight_step() {
    state::Shot& s = game.shot;
    ui::handle_next_event();
    // Gravity and the move over the ground.
    fall_and_move(s);

    // The shell on screen, with the ground distance in the status strip.
    s.in_flight = true;
    s.x = s.px;
    s.y = s.py;
    display::RedrawRegion(std::max(45.0, display::client_x(s.px) - 22),
                          std::max(21.0, display::client_y(s.py) - 30), 60, 60);
    s.in_flight = false;
    display::keep_in_view(s.px, s.py);

    // The wind pushes the horizontal speed towards where it blows.
    blow(s, game.wind.strength);
    return s.ground_distance >= 1;
}

// Called by "Feuer" in the fire dialog, which has closed: the main window is back and drawn
// whole, without the wind rose.
void FireShell() {
    game.shots_this_turn += 1;
    display::PlaySound("abschuss.wav");
    for (int k = 0; k < 10; ++k) ui::handle_next_event();

    launch_shell();
    while (flight_step()) {
    }

    const state::Shot& s = game.shot;
    display::RedrawRegion(std::max(45.0, display::client_x(s.px) + 8),
                          std::max(21.0, display::client_y(s.py) + 8), 10, 10);
    display::PlaySound("treffer.wav");
    ResolveImpact(s.x, s.y, s.type);
}

}  // namespace artillery
