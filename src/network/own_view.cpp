#include "network/own_view.h"

#include "dialogs/dialog_events.h"
#include "display/battle_display.h"
#include "state/game.h"
#include "ui/events.h"

namespace network {

using state::game;

namespace {
// Far beyond any window: a coordinate from here on is a point of the map (plus the left edge
// of the map in a window on page 1).
constexpr int64_t kOnTheMap = int64_t(1) << 24;

bool on_the_map(int64_t x, int64_t y) {
    return x >= 45 && y > 20;
}
}  // namespace

bool view_event(const ui::EventRecord& e) {
    if (e.window != ui::kMainWindow) return false;
    return ui::is_size_kind(e.kind) || e.kind == ui::kRepaint || ui::is_scroll_kind(e.kind);
}

void own_input(ui::Services& platform, const ui::EventRecord& e, bool watching) {
    const bool press = watching && e.window == ui::kMainWindow &&
                       e.message == ui::kLeftButtonDown && e.kind == ui::kPress && !game.open.any();
    if (!view_event(e) && !press) return;
    ui::Services& game_services = ui::services();
    const ui::EventRecord was = ui::event;
    const double height = game.height;
    ui::set_services(&platform);
    if (press) {
        const ui::MouseState m = platform.mouse_state(ui::kMainWindow);
        const ui::Size c = platform.client_size(ui::kMainWindow);
        if (on_the_map(m.x, m.y) && m.y < c.h - 15 && m.x < c.w - 15)
            display::show_height_at(m.x, m.y, c.w);
    } else {
        ui::event = e;
        dialogs::HandleDialogEvent();
    }
    ui::set_services(&game_services);
    ui::event = was;
    game.height = height;
}

journal::Answer mouse_on_the_map(journal::Answer a) {
    if (!on_the_map(a.v[0], a.v[1])) return a;
    a.v[0] += kOnTheMap + static_cast<int64_t>(game.view.origin_x);
    a.v[1] += kOnTheMap + static_cast<int64_t>(game.view.origin_y);
    return a;
}

journal::Answer mouse_in_own_view(journal::Answer a) {
    if (a.v[0] < kOnTheMap / 2 || a.v[1] < kOnTheMap / 2) {
        // A point off the map at the acting computer that would land on the map here, or the
        // other way round, cannot be: only the command bar and the strip stay unmoved.
        if (on_the_map(a.v[0], a.v[1]) || a.v[0] >= kOnTheMap / 2) a.v[0] = a.v[1] = -1;
        return a;
    }
    a.v[0] -= kOnTheMap + static_cast<int64_t>(game.view.origin_x);
    a.v[1] -= kOnTheMap + static_cast<int64_t>(game.view.origin_y);
    if (!on_the_map(a.v[0], a.v[1])) a.v[0] = a.v[1] = -1;
    return a;
}

}  // namespace network
