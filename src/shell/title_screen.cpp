#include "shell/title_screen.h"

#include "state/game.h"
#include "state/player_table.h"

// The title window and game setup are not built yet: the game starts with two players.
namespace shell {

void title_screen() {}

void draw_title_screen() {}

void create_players() {
    for (int k = 1; k <= 2; ++k) {
        state::add_row();
        state::write_text(k, state::kName, "Spieler " + std::to_string(k));
        state::write_number(k, state::kGroup, k);
    }
}

}  // namespace shell
