// battle_display.h: everything the players see in the main window.
#pragma once

#include <string>

namespace display {

// The client position of a map point under the current view pages (unrounded).
double client_x(double mx);
double client_y(double my);

// Repaints one client rectangle from the game state into the off-screen picture and copies it
// to the window. Called by every part of the game that changes what is visible.
void RedrawRegion(double x, double y, double w, double h);
// RedrawRegion for the whole main window, for the battlefield right of the command bar and
// below the status strip, and for the status strip along the top.
void repaint_main_window();
void repaint_battlefield();
void repaint_status_strip();
// The height of the battlefield under a click at client point (x, y), shown in the strip of a
// window `client_w` wide.
void show_height_at(int x, int y, int client_w);

// A picture loaded if its file exists, else 0. Called by start-up and the title picture.
int load_picture_if_present(const std::string& file);

// Builds the palette from a picture file's colour table and realises it in a window.
void build_palette(const std::string& file, int window);

// A raised light-grey panel in the current drawing target.
void DrawRaisedPanel(int x, int y, int w, int h);

// The overview map in the lower right corner; called by RedrawRegion.
void DrawOverview();

}  // namespace display
