// title_picture.h: the title window's picture with its two panels.
#pragma once

namespace display {

// The title window's client size: the size of its picture.
constexpr int kTitleW = 565, kTitleH = 475;
// The third panel, "Zugdatei": a turn file of a game by mail is opened there.
struct TitlePanel {
    int x, y, w, h;
};
constexpr TitlePanel kTurnFilePanel{137, 305, 115, 40};

// The title picture with its two panels; also when the title window must be repainted.
void draw_title_screen();

}  // namespace display
