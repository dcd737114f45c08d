// view.h: which part of the battlefield the main window shows.
#pragma once

namespace display {

// Scrolls the view by whole pages until the map point is on screen.
void keep_in_view(double x, double y);

// The view values from the client size and the view pages.
void compute_view();

// Changes the view pages from the main window's scroll bars (event kinds 7 to 16).
void ScrollView(int kind);

}  // namespace display
