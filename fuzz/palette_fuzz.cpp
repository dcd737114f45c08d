// The colour table of "karte1.bmp" and the title picture, read for the palette.
#include "display/battle_display.h"
#include "fuzz_support.h"
#include "state/map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Run run;
    fuzz::write_file("karte1.bmp", data, size);
    ui::Palette palette{};
    const bool read = state::read_palette("karte1.bmp", palette);
    // A palette needs the colour table whole: 54 header bytes and 256 entries of 4.
    FUZZ_CHECK(!read || size >= 54 + 1024);
    run.platform().open_window(ui::kMainWindow, ui::WindowStyle::Main, "", {0, 0, 630, 400});
    display::build_palette("karte1.bmp", ui::kMainWindow);
    FUZZ_CHECK(run.platform().palettes.count(ui::kMainWindow) == (read ? 1u : 0u));
    return 0;
}
