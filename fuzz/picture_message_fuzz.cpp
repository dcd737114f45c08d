// The picture of a notice: its header gives the size of the panel drawn around it.
#include "display/picture_message.h"
#include "fuzz_support.h"
#include "state/game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Run run;
    fuzz::fresh_game();
    headless::HeadlessServices& ui = run.platform();
    ui.open_window(ui::kMainWindow, ui::WindowStyle::Main, "", {0, 0, 630, 400});
    ui.create_offscreen(1000, 700);
    ui.record_ops = true;
    fuzz::write_file("alert1.bmp", data, size);
    state::game.picture_message_shown = true;
    state::game.picture_message_text = "Lieferung";
    state::game.picture_message_file = "alert1.bmp";
    display::draw_picture_message();
    // Whatever the header says, the panel copied to the window stays within a sane size.
    for (const ui::Rect& r : ui.copies)
        FUZZ_CHECK(r.w > 8 && r.w <= 4096 + 8 && r.h > 8 && r.h <= 4096 + 8);
    return 0;
}
