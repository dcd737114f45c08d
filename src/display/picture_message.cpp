/*
 * Shows a picture with a caption, centred on the main window, and holds the game until the notice
 * is dismissed. picture_message puts text, file and a shown flag into the game state;
 * draw_picture_message draws from that state alone, so a repaint can bring the notice back. The
 * wait ends once the flag is cleared, either here for a self-answering player or elsewhere during
 * ui::wait_pass.
 */
#include "display/picture_message.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "display/battle_display.h"
#include "state/game.h"
#include "state/text_file.h"
#include "ui/events.h"

namespace display {

using state::game;

namespace {
// Width and height from the picture's header (32-bit values at offsets 18 and 22).
bool header_size(const std::string& file, int& w, int& h) {
    std::ifstream in(file, std::ios::binary);
    unsigned char head[26] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    // A file that cannot be opened counts 0 bytes and is refused like a short one; w and h stay
    // untouched.
    if (in.gcount() < 26) return false;
    auto le32 = [&](int at) -> int64_t {
        return static_cast<int32_t>(uint32_t(head[at]) | uint32_t(head[at + 1]) << 8 |
                                    uint32_t(head[at + 2]) << 16 | uint32_t(head[at + 3]) << 24);
    };
    // Widened to 64 bits first, because the lowest 32-bit value has no positive counterpart in 32
    // bits.
    const int64_t width = le32(18), height = std::abs(le32(22));  // negative: a top-down picture
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096) return false;
    w = static_cast<int>(width);
    h = static_cast<int>(height);
    return true;
}
}  // namespace

void draw_picture_message() {
    if (!game.picture_message_shown) return;
    int w = 0, h = 0;
    if (!header_size(game.picture_message_file, w, h)) return;
    ui::Services& ui = ui::services();
    ui::Size client = ui.client_size(ui::kMainWindow);
    // A 300 wide picture in an 800 wide client gets left = 400 - 150 = 250; its panel spans 246 to
    // 554.
    const int left = client.w / 2 - w / 2, top = client.h / 2 - h / 2;
    ui.set_draw_target(ui::kMainWindow);
    display::DrawRaisedPanel(left - 4, top - 4, w + 8, h + 8);
    int pic = ui.load_picture(game.picture_message_file);
    ui.draw_picture(pic, left, top);
    ui.set_font("times new roman", 16);
    ui.draw_text_in_rect({left, top, w, 40}, game.picture_message_text,
                         ui::kTextCentre | ui::kTextWordWrap, {0, 0, 0});
    ui.delete_picture(pic);
    ui.copy_to_window(ui::kMainWindow, {left - 4, top - 4, w + 8, h + 8});
}

// Called by the parts that tell a player something: deliveries, damage, summits, victory.
bool picture_message(const std::string& text, const std::string& file) {
    int w = 0, h = 0;
    if (!state::file_exists(file) || !header_size(file, w, h)) return false;
    // The flag must be set before the drawing call, which returns at once without it.
    game.picture_message_shown = true;
    game.picture_message_text = text;
    game.picture_message_file = file;
    draw_picture_message();
    ui::wait_ticks(20);
    // A computer player's own notice goes again by itself once it has been seen.
    if (ui::self_answering() && game.picture_message_shown) {
        game.picture_message_shown = false;
        repaint_main_window();
        return true;
    }
    ui::wait_no_buttons();
    while (game.picture_message_shown) ui::wait_pass();
    return true;
}

}  // namespace display
