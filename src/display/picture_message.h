// picture_message.h: the game's own notice: a picture with a caption over the main window,
// shown until the next click.
#pragma once

#include <string>

namespace display {

// Shows the picture with its caption and waits for a click. Without the file nothing is shown;
// false then.
bool picture_message(const std::string& text, const std::string& file);
// Draws the notice on screen again (the battle display calls it on top of a repaint).
void draw_picture_message();

}  // namespace display
