// own_view.h: this window's own input while another computer's player acts. The game does not
// hear it; the view, the scroll bars and the height click stay this computer's, and the acting
// computer's view and its clicks on the map are seen through this one's.
#pragma once

#include "journal/journal_file.h"
#include "ui/services.h"

namespace network {

// Whether an event of the main window changes only what that window shows (its size, a
// repaint, its scroll bars): every computer keeps its own.
bool view_event(const ui::EventRecord& e);

// Handles an event of this window's own that the game does not take: the view events, and
// while another computer's player acts (`watching`) a left press on the map, which shows the
// height there. Draws through `platform`, past the journal: nothing of it is the game's.
void own_input(ui::Services& platform, const ui::EventRecord& e, bool watching);

// A press on the map travels as a point of the map, which every computer shows in its own view;
// the command bar and the status strip stay where they are on every screen. The mouse answer
// (x, y, buttons) of this computer's main window, as it travels...
journal::Answer mouse_on_the_map(journal::Answer a);
// ... and back at a watching computer, in its own view. A point this view does not show
// becomes one outside every window.
journal::Answer mouse_in_own_view(journal::Answer a);

}  // namespace network
