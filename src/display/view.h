// view.h: which part of the battlefield the main window shows.
#pragma once

namespace display {

// Scrolls the view by whole pages until the map point is on screen.
void keep_in_view(double x, double y);

// The map point at the battlefield's top-left corner for view page hp (vp) in a client area
// that wide (high): the page's, but never so far that the view goes past the map's edge.
double page_origin_x(int hp, int client_w);
double page_origin_y(int vp, int client_h);

// The view values from the client size and the view pages.
void compute_view();

// Changes the view pages from the main window's scroll bars (event kinds 7 to 16).
void ScrollView(int kind);

}  // namespace display
