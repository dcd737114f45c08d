// battle_display.h: everything the players see in the main window.
#pragma once

#include <string>

namespace artillery {

// Repaints one client rectangle from the game state into the off-screen picture and copies it
// to the window. Called by every part of the game that changes what is visible.
void RedrawRegion(double x, double y, double w, double h);

// Builds the palette from a picture file's colour table and realises it in a window.
void build_palette(const std::string& file, int window);

// A raised light-grey panel in the current drawing target.
void DrawRaisedPanel(int x, int y, int w, int h);

// The overview map in the lower right corner; called by RedrawRegion.
void DrawOverview();

// Changes the view pages from the main window's scroll bars (event kinds 7 to 16).
void ScrollView(int kind);

}  // namespace artillery
