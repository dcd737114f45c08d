/*
 * Releases the main window, pictures and sound through the platform services, then leaves by
 * throwing ProgramEnd.
 */
#include "ui/program_end.h"

#include "state/game.h"
#include "ui/services.h"

namespace ui {

using state::game;

void end_program() {
    // This reference hides the namespace name, but before :: only namespaces and types are looked
    // up, so ui::kMainWindow still works.
    ui::Services& ui = ui::services();
    ui.set_font("", 0);
    ui.close_window(ui::kMainWindow);
    ui.delete_palette(ui::kMainWindow);
    state::Pictures& pics = game.pictures;
    for (int n = 1; n <= pics.tiles_found; ++n) ui.delete_picture(pics.tiles[n]);
    ui.delete_picture(pics.overview);
    ui.delete_picture(pics.depot);
    for (int n = 1; n <= pics.symbols_found; ++n) ui.delete_picture(pics.symbols[n]);
    for (int n = 1; n <= 20; ++n) ui.delete_picture(pics.tanks[n]);
    ui.delete_picture(pics.overview_cache);
    // Emptied after the deletions, which need its numbers and counts.
    pics = {};
    ui.delete_offscreen();
    if (game.sound_open) ui.media_command("close bong");
    game.sound_open = false;
    throw ui::ProgramEnd{};
}

}  // namespace ui
