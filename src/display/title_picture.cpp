/*
 * Builds the whole title screen in one pass: palette, picture, three raised panels with their
 * captions, then a single copy to the window. The title window is the draw target meanwhile, and
 * the main window is set again at the end for the drawing that follows.
 */
#include "display/title_picture.h"

#include "display/battle_display.h"
#include "ui/services.h"

namespace display {

// Called by the title screen and by the title window's repaint.
void draw_title_screen() {
    ui::Services& ui = ui::services();
    ui.set_draw_target(ui::kTitleWindow);
    build_palette("titel.bmp", ui::kTitleWindow);
    ui.set_font("times new roman", 22);
    const int picture = load_picture_if_present("titel.bmp");
    // Without the picture file the number is 0, and the panels and captions are still drawn.
    if (picture) ui.draw_picture(picture, 0, 0);
    DrawRaisedPanel(19, 305, 115, 40);
    DrawRaisedPanel(78, 363, 115, 40);
    DrawRaisedPanel(kTurnFilePanel.x, kTurnFilePanel.y, kTurnFilePanel.w, kTurnFilePanel.h);
    ui.clear_clip();
    ui.draw_text_in_rect({19, 315, 115, 25}, "Altes Spiel", ui::kTextCentre, {0, 0, 0});
    ui.draw_text_in_rect({78, 373, 115, 27}, "Neustart", ui::kTextCentre, {0, 0, 0});
    ui.draw_text_in_rect({kTurnFilePanel.x, kTurnFilePanel.y + 10, kTurnFilePanel.w, 25},
                         "Zugdatei", ui::kTextCentre, {0, 0, 0});
    ui.set_font("", 0);
    ui.delete_picture(picture);
    ui.copy_to_window(ui::kTitleWindow, {0, 0, kTitleW, kTitleH});
    ui.validate_window(ui::kTitleWindow);
    ui.set_draw_target(ui::kMainWindow);
}

}  // namespace display
