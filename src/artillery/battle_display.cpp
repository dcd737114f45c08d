#include "artillery/battle_display.h"

// Not built yet: each call keeps its place and does nothing.
namespace artillery {

void RedrawRegion(double, double, double, double) {}
void DrawRaisedPanel(int, int, int, int) {}
void DrawOverview() {}
void ScrollView(int) {}

}  // namespace artillery
