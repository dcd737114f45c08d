// The X server's own copy of a window's picture, shown the moment the window appears.
#pragma once

class QImage;
class QWidget;

namespace qtplatform {

// Called before the window is first shown; does nothing where the window system has no such
// background, the display's pixels are laid out differently or the window has more pixels than
// the picture (a scaled display).
void set_window_background(QWidget* frame, const QImage& picture);

}  // namespace qtplatform
