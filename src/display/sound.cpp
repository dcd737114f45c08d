#include "display/sound.h"

#include "state/game.h"
#include "state/text_file.h"
#include "ui/events.h"

namespace display {

using state::game;

// Called by the shot, the impact, the mines and the title screen.
void PlaySound(const std::string& file) {
    if (!game.sound_available) return;
    ui::Services& ui = ui::services();
    if (game.sound_open) {
        game.sound_open = false;
        ui.media_command("close bong");
        ui::handle_next_event();
    }
    if (!state::file_exists(file)) return;
    ui.media_command("open " + file + " alias bong");
    ui.media_command("play bong from 1");
    ui::handle_next_event();
    game.sound_open = true;
}

}  // namespace display
