#include "display/view.h"

#include <algorithm>

#include "display/battle_display.h"
#include "state/game.h"
#include "ui/events.h"
#include "ui/services.h"

namespace display {

using state::game;

namespace {
constexpr double kMapW = 1200, kMapH = 800;

ui::Size client() {
    return ui::services().client_size(ui::kMainWindow);
}
}  // namespace

// The view never goes past the map's edge: a page that would show more than is left of the map
// shows the map's last pixels at the window's edge instead. The tiles begin at column 45, the
// map's rows at row 21.
double page_origin_x(int hp, int client_w) {
    return std::clamp(300.0 * (hp - 1), 0.0, std::max(0.0, kMapW + 45 - client_w));
}
double page_origin_y(int vp, int client_h) {
    return std::clamp(200.0 * (vp - 1), 0.0, std::max(0.0, kMapH + 21 - client_h));
}

// Called by the turn driver, the movement and the shell flight.
void keep_in_view(double x, double y) {
    state::View& view = game.view;
    const ui::Size c = client();
    view.scrolled = false;
    // Near the map's edge a page further may show nothing more.
    const double was_x = page_origin_x(view.hp, c.w), was_y = page_origin_y(view.vp, c.h);
    auto sx = [&] { return x + 46 - page_origin_x(view.hp, c.w); };
    auto sy = [&] { return y + 21 - page_origin_y(view.vp, c.h); };
    // A page further that shows no more of the map (the map's edge) is not taken.
    auto more_x = [&] { return page_origin_x(view.hp + 1, c.w) > page_origin_x(view.hp, c.w); };
    auto more_y = [&] { return page_origin_y(view.vp + 1, c.h) > page_origin_y(view.vp, c.h); };
    // A page beyond 0..5 ends as 1 or 4 in the clamp below anyway, so the search stops there:
    // a point far off the map then scrolls at once instead of page by page without end.
    // The whole 20 x 20 cell at the point must fit: a tank near the right or bottom edge is
    // scrolled to, not left showing a few pixels.
    while (sx() + 20 > c.w && view.hp < 5 && more_x()) view.hp += 1, view.scrolled = true;
    while (sx() < 46 && view.hp > 0) view.hp -= 1, view.scrolled = true;
    while (sy() + 20 > c.h && view.vp < 5 && more_y()) view.vp += 1, view.scrolled = true;
    while (sy() < 21 && view.vp > 0) view.vp -= 1, view.scrolled = true;
    if (!view.scrolled) return;
    view.hp = std::clamp(view.hp, 1, 4);
    view.vp = std::clamp(view.vp, 1, 4);
    ui::services().set_main_scroll_pos(true, view.vp - 1);
    ui::services().set_main_scroll_pos(false, view.hp - 1);
    compute_view();
    if (view.origin_x == was_x && view.origin_y == was_y) {
        view.scrolled = false;
        return;
    }
    // From column 45 on: the tiles and the home outlines begin there, and a page change must not
    // leave that column showing the page before.
    RedrawRegion(45, 21, c.w, c.h);
}

// Called at start-up, after a scroll, after keep in view scrolled and after a size change.
void compute_view() {
    state::View& view = game.view;
    const ui::Size c = client();
    view.width = c.w - 44;
    view.height = c.h - 20;
    view.origin_x = page_origin_x(view.hp, c.w);
    view.origin_y = page_origin_y(view.vp, c.h);
    view.right = view.origin_x + view.width;
    view.bottom = view.origin_y + view.height;
    view.hp_last = view.hp + static_cast<int>(view.width) / 300;
    view.vp_last = view.vp + static_cast<int>(view.height) / 200;
}

// Called by the dialog event handler for the main window's scroll bars.
void ScrollView(int kind) {
    state::View& view = game.view;
    switch (kind) {
        case ui::kLineUp:
            view.vp -= 1;
            break;
        case ui::kLineDown:
            view.vp += 1;
            break;
        case ui::kLineLeft:
            view.hp -= 1;
            break;
        case ui::kLineRight:
            view.hp += 1;
            break;
        case ui::kPageUp:
            view.vp -= 2;
            break;
        case ui::kPageDown:
            view.vp += 2;
            break;
        case ui::kPageLeft:
            view.hp -= 2;
            break;
        case ui::kPageRight:
            view.hp += 2;
            break;
        case ui::kThumbVertical:
            view.vp = std::clamp(ui::event.scroll_pos, 0, 3) + 1;
            break;
        case ui::kThumbHorizontal:
            view.hp = std::clamp(ui::event.scroll_pos, 0, 3) + 1;
            break;
        default:
            return;
    }
    view.hp = std::clamp(view.hp, 1, 4);
    view.vp = std::clamp(view.vp, 1, 4);
    ui::Services& ui = ui::services();
    ui.set_main_scroll_pos(true, view.vp - 1);
    ui.set_main_scroll_pos(false, view.hp - 1);
    compute_view();
    const ui::Size client = ui.client_size(ui::kMainWindow);
    RedrawRegion(45, 21, client.w, client.h);
}

}  // namespace display
