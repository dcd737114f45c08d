#include "display/battle_display.h"

#include <algorithm>
#include <cmath>

#include "display/picture_message.h"
#include "display/view.h"
#include "state/angles.h"
#include "state/game.h"
#include "state/map.h"
#include "state/numbers.h"
#include "state/player_table.h"
#include "state/text_file.h"
#include "ui/events.h"
#include "ui/services.h"

namespace display {

using state::game;

namespace {

constexpr ui::Color kLightGrey{192, 192, 192};
constexpr ui::Color kBlack{0, 0, 0};
constexpr ui::Color kStatusBlue{0, 0, 200};
constexpr ui::Color kBlue{0, 0, 255};
constexpr ui::Color kRed{255, 0, 0};
constexpr ui::Color kDarkRed{192, 0, 0};
constexpr ui::Color kGreen{0, 255, 0};
constexpr ui::Color kYellow{255, 255, 0};
constexpr ui::Color kWhite{255, 255, 255};
constexpr ui::Color kCraterBrown{70, 70, 20};
constexpr ui::Color kFogGrey{220, 220, 220};
constexpr ui::Color kGrey{128, 128, 128};
constexpr ui::Color kSymbolPen{92, 92, 92};

// A coordinate as a whole number, truncated toward zero and kept inside a sane range.
int whole(double v) {
    if (!(v > -1e8)) return -100000000;
    if (!(v < 1e8)) return 100000000;
    return static_cast<int>(std::trunc(v));
}

// The battlefield's clip. Shapes wholly outside it are skipped: the clip would drop them anyway,
// and a flight step's small region then costs only what it shows.
ui::Rect battlefield_clip;

bool in_clip(int x1, int y1, int x2, int y2) {
    const ui::Rect& c = battlefield_clip;
    return x2 >= c.x && y2 >= c.y && x1 < c.x + c.w && y1 < c.y + c.h;
}

// The client pixel of a map point under the current view pages.
int pixel_x(double mx) {
    return whole(client_x(mx));
}
int pixel_y(double my) {
    return whole(client_y(my));
}

// A compass bearing in degrees as a screen angle in radians (cosine right, sine down).
double screen_radians(double degrees) {
    return state::screen_angle(degrees * 10) / 10 * state::kPi / 180;
}

// Cosine and sine that are exactly 0, 1/2 or 1 where the angle makes them so: a needle
// pointing straight up must not lean one pixel left when its end point is truncated.
double exact(double v) {
    const double half = std::round(v * 2) / 2;
    return std::fabs(v - half) < 1e-9 ? half : v;
}
double exact_cos(double radians) {
    return exact(std::cos(radians));
}
double exact_sin(double radians) {
    return exact(std::sin(radians));
}

std::string wind_text() {
    return "Wind " + state::number_to_text(game.wind.direction) + "° " + game.wind.label +
           " Stärke " + state::number_to_text(game.wind.strength);
}

void status_text_at(int x, const std::string& text) {
    ui::services().draw_text(x, 3, text, kStatusBlue, ui::TextBackground::Opaque, kWhite);
}

// The nine buttons and, while the fire dialog is open, the wind rose. Returns the pen colour
// left in use, which outlines the status strip drawn next.
ui::Color draw_command_bar(int H) {
    ui::Services& ui = ui::services();
    ui.fill_rect(0, 20, 44, H - 1, kLightGrey, kBlack);
    ui::Color pen = kBlack;
    for (int b = 1; b <= 9; ++b) {
        DrawRaisedPanel(2, 40 * b - 17, 40, 39);
        pen = kSymbolPen;
        const int symbol = b <= game.pictures.symbols_found ? game.pictures.symbols[b] : 0;
        if (symbol && b != 4) ui.draw_picture_and(symbol, 6, 40 * b - 13, kLightGrey);
    }
    if (game.open.fire) {
        ui.draw_circle(22, 410, 16, kBlack, 2);
        const double phi = screen_radians(game.wind.direction);
        ui.draw_line(22, 410, whole(22 + 14 * exact_cos(phi)), whole(410 + 14 * exact_sin(phi)),
                     kBlue, 1);
        const double gamma = screen_radians(state::cur(state::kDirection));
        ui.draw_line(22, 410, whole(22 + 14 * exact_cos(gamma)), whole(410 + 14 * exact_sin(gamma)),
                     kRed, 1);
        pen = kRed;
    }
    return pen;
}

void draw_status_strip(const ui::Rect& region, ui::Color pen, int W) {
    ui::Services& ui = ui::services();
    const bool flying = game.shot.in_flight;
    if (flying) ui.set_clip({4, 3, W, 16});
    ui.fill_rect(0, 0, W - 1, 20, kLightGrey, pen);
    const std::string wind = wind_text();
    if (flying) {
        const double distance = std::max(0.0, std::floor(game.shot.ground_distance));
        status_text_at(4, "Distanz Kugel - Boden: " + state::number_to_text(distance) + " m");
        status_text_at(W - ui.text_width(wind) - 3, wind);
        ui.copy_to_window(ui::kMainWindow, {4, 3, W, 20});
        ui.set_clip(region);
    } else {
        using state::read_text;
        const int p = game.players.current;
        // Nobody's, until the turn a leaving last row left behind has ended.
        if (state::turn_held())
            status_text_at(4, read_text(p, state::kName) + ", " + read_text(p, state::kPoints) +
                                  " Punkte, Kapital: " + read_text(p, state::kCapital) +
                                  " Sprit: " + read_text(p, state::kFuel));
        if (!game.status_text.empty()) {
            status_text_at(W / 2 - ui.text_width(game.status_text) / 2, game.status_text);
            game.status_text.clear();
        }
    }
    status_text_at(W - ui.text_width(wind) - 3, wind);
    if (game.mouse.buttons == 2) {
        const int mx = whole(game.mouse.x - 46 + game.view.origin_x);
        const int my = whole(game.mouse.y - 21 + game.view.origin_y);
        status_text_at(4, state::number_to_text(mx) + " - " + state::number_to_text(my));
    }
}

// Map tiles from the view's origin on; a window larger than the map shows light grey, the
// window's colour, beyond it.
void draw_map_tiles(const ui::Size& client) {
    ui::Services& ui = ui::services();
    const state::View& view = game.view;
    const int ox = whole(view.origin_x), oy = whole(view.origin_y);
    for (int r = oy / 200 + 1; 21 + 200 * (r - 1) - oy < client.h; ++r)
        for (int c = ox / 300 + 1; 45 + 300 * (c - 1) - ox < client.w; ++c) {
            const int left = 45 + 300 * (c - 1) - ox, top = 21 + 200 * (r - 1) - oy;
            if (!in_clip(left, top, left + 300, top + 200)) continue;
            if (r >= 1 && r <= 4 && c >= 1 && c <= 4) {
                const int tile = game.pictures.tiles[4 * (r - 1) + c];
                if (tile) ui.draw_picture(tile, left, top);
            } else {
                ui.fill_rect(left, top, left + 300, top + 200, kLightGrey, kLightGrey);
            }
        }
}

// Depots, craters and the summits: green where the current player has conquered them.
void draw_marks() {
    ui::Services& ui = ui::services();
    const int depot = game.pictures.depot;
    if (depot) {
        const ui::Size size = ui.picture_size(depot);
        for (int k = 1; k <= 10; ++k) {
            if (!(game.depots[k].x > 0)) continue;
            const int X = pixel_x(game.depots[k].x), Y = pixel_y(game.depots[k].y);
            if (in_clip(X, Y, X + size.w, Y + size.h)) ui.draw_picture(depot, X, Y);
        }
    }

    for (int k = 1; k <= 20; ++k) {
        if (!(game.impacts[k].x > 0)) continue;
        const int X = pixel_x(game.impacts[k].x), Y = pixel_y(game.impacts[k].y);
        if (in_clip(X - 3, Y - 3, X + 3, Y + 3)) ui.fill_disc(X, Y, 3, kCraterBrown, kCraterBrown);
    }

    const std::string marks =
        state::turn_held() ? state::read_text(game.players.current, state::kSummitMarks) : "";
    for (int k = 1; k <= 5; ++k) {
        const bool own = state::summit_conquered(marks, k);
        const ui::Color c = own ? kGreen : kRed;
        const int X = pixel_x(game.summits[k].x) + 10, Y = pixel_y(game.summits[k].y) + 10;
        if (in_clip(X - 3, Y - 3, X + 3, Y + 3)) ui.fill_disc(X, Y, 3, c, c);
    }
}

// Home bases and tanks, in row order: the current player's home outlined dark red, his tank
// in the own picture, the others' in their group's colour.
void draw_homes_and_tanks() {
    ui::Services& ui = ui::services();
    const state::View& view = game.view;
    for (int i = 1; i <= game.players.count; ++i) {
        using state::read_number;
        const bool current = i == game.players.current;
        const int hx = whole(read_number(i, state::kHomeX) + 45 - view.origin_x);
        const int hy = pixel_y(read_number(i, state::kHomeY));
        if (in_clip(hx, hy, hx + 19, hy + 19))
            ui.fill_rect(hx, hy, hx + 19, hy + 19, kLightGrey, current ? kDarkRed : kLightGrey);

        const std::string facing = state::read_text(i, state::kTankPicture);
        double number = read_number(i, state::kTankPicture);
        if (!current) number += 4 * read_number(i, state::kGroup);
        const int n = number >= 1 && number <= 20 ? int(number) : 0;
        const int pic = n ? game.pictures.tanks[n] : 0;
        if (!pic) continue;
        const int X = pixel_x(read_number(i, state::kTankX));
        const int Y = pixel_y(read_number(i, state::kTankY));
        const bool sideways = facing == "2" || facing == "4";
        const int left = sideways ? X : X + 2, top = sideways ? Y + 3 : Y + 2;
        const ui::Size size = ui.picture_size(pic);
        if (in_clip(left, top, left + size.w, top + size.h)) ui.draw_picture(pic, left, top);
    }
}

// Fog clouds over everything on the ground, then the shell in flight or its explosion.
void draw_fog_and_shell() {
    ui::Services& ui = ui::services();
    for (int k = 1; k <= 100; ++k) {
        if (!(game.fog[k].rounds > 0)) continue;
        const int X = pixel_x(game.fog[k].x), Y = pixel_y(game.fog[k].y);
        if (in_clip(X - 60, Y - 60, X + 60, Y + 60)) ui.fill_disc(X, Y, 60, kFogGrey, kFogGrey);
    }

    const state::Shot& shot = game.shot;
    if (shot.in_flight) {
        // The higher the shell, the bigger it looks.
        const int radius = std::min(11, std::max(1, whole(std::floor(shot.z)) / 150));
        ui.fill_disc(pixel_x(shot.x), pixel_y(shot.y), radius, kBlack, kBlack);
    } else if (shot.exploding) {
        const int X = pixel_x(shot.impact_x), Y = pixel_y(shot.impact_y);
        ui.fill_disc(X, Y, 2, kBlack, kBlack);
        for (int a = 0; a < 360; a += 30) {
            const double rad = a * state::kPi / 180;
            ui.set_pixel(whole(std::floor(X + shot.radius * exact_cos(rad))),
                         whole(std::floor(Y + shot.radius * exact_sin(rad))), kBlack);
        }
    }
}

// The battlefield right of the command bar and below the status strip, bottom layer first.
void draw_battlefield(const ui::Size& client) {
    draw_map_tiles(client);
    draw_marks();
    draw_homes_and_tanks();
    draw_fog_and_shell();
}

}  // namespace

int load_picture_if_present(const std::string& file) {
    return state::file_exists(file) ? ui::services().load_picture(file) : 0;
}

double client_x(double mx) {
    return mx + 46 - game.view.origin_x;
}
double client_y(double my) {
    return my + 21 - game.view.origin_y;
}

void repaint_main_window() {
    const ui::Size c = ui::services().client_size(ui::kMainWindow);
    RedrawRegion(0, 0, c.w, c.h);
}
void repaint_battlefield() {
    const ui::Size c = ui::services().client_size(ui::kMainWindow);
    RedrawRegion(46, 21, c.w, c.h);
}
void repaint_status_strip() {
    RedrawRegion(0, 0, ui::services().client_size(ui::kMainWindow).w, 20);
}

// Called by the main loop for a click on the map, and by a network game for a click on its own
// window while another computer's player acts.
void show_height_at(int x, int y, int client_w) {
    const double mx = x - 46 + game.view.origin_x;
    const double my = y - 21 + game.view.origin_y;
    state::classify_point(mx, my);
    game.status_text = "Höhe: " + state::number_to_text(game.height) + "m";
    RedrawRegion(0, 0, client_w, 20);
}

// Called by every part of the game that changes what is visible.
void RedrawRegion(double dx, double dy, double dw, double dh) {
    ui::Services& ui = ui::services();
    const int x = whole(dx), y = whole(dy), w = whole(dw), h = whole(dh);
    ui::Size client = ui.client_size(ui::kMainWindow);
    const ui::Rect region{x, y, w, h};

    if (w > 100 && h > 100) ui.set_cursor(ui::Cursor::Hourglass);
    ui.set_draw_target(ui::kMainWindow);
    ui.set_clip(region);

    ui::Color pen = kBlack;
    if (x < 45) pen = draw_command_bar(client.h);
    if (y < 20 || game.shot.in_flight) draw_status_strip(region, pen, client.w);

    battlefield_clip = {std::max(45, x), std::max(21, y), w, h};
    ui.set_clip(battlefield_clip);
    if (y + h > 20 && x + w > 44) draw_battlefield(client);

    if (game.overview_shown) {
        ui.clear_clip();
        DrawOverview();
    }
    if (game.picture_message_shown) display::draw_picture_message();

    ui.set_draw_target(ui::kMainWindow);
    ui.bring_to_front(ui::kMainWindow);
    client = ui.client_size(ui::kMainWindow);
    if (game.overview_shown)
        ui.copy_to_window(ui::kMainWindow, {x, y, client.w, client.h});
    else
        ui.copy_to_window(ui::kMainWindow, region);
    ui.set_cursor(ui::Cursor::Arrow);
}

// Called for the map (main window) and the title picture (title window).
void build_palette(const std::string& file, int window) {
    ui::Palette palette{};
    if (!state::read_palette(file, palette)) return;
    ui::services().delete_palette(window);
    ui::services().set_palette(window, palette);
}

// Called for the command-bar buttons, the title screen's panels and the picture message.
void DrawRaisedPanel(int x, int y, int w, int h) {
    ui::Services& ui = ui::services();
    ui.set_clip({x + 1, y + 1, w - 2, h - 2});
    ui.fill_rect(x, y, x + w, y + h, kWhite, kWhite);
    ui.set_clip({x + 2, y + 2, w - 2, h - 2});
    ui.fill_rect(x + 1, y + 1, x + w, y + h, kGrey, kGrey);
    ui.set_clip({x + 2, y + 2, w - 3, h - 3});
    ui.fill_rect(x + 1, y + 1, x + w - 1, y + h - 1, kLightGrey, kLightGrey);
    ui.clear_clip();
}

// Called by RedrawRegion while the overview is switched on; during a flight the drawn overview
// is kept with its trace dots until the impact discards it.
void DrawOverview() {
    ui::Services& ui = ui::services();
    const ui::Size client = ui.client_size(ui::kMainWindow);
    const int W = client.w, H = client.h;
    state::Pictures& pics = game.pictures;

    if (pics.overview_cache) {
        ui.draw_picture(pics.overview_cache, W - 261, H - 181);
    } else {
        ui.frame_rect(W - 261, H - 181, W - 19, H - 19, kBlack);
        if (pics.overview) ui.draw_picture(pics.overview, W - 260, H - 180);
        for (int i = 1; i <= game.players.count; ++i) {
            using state::read_number;
            if (i == game.players.current) {
                const int hx = whole(read_number(i, state::kHomeX)) / 5 + W - 260;
                const int hy = whole(read_number(i, state::kHomeY)) / 5 + H - 180;
                ui.fill_rect(hx, hy, hx + 4, hy + 4, kLightGrey, kLightGrey);
            }
            const std::string group = state::read_text(i, state::kGroup);
            const ui::Color c = group == "1" ? kYellow : group == "2" ? kBlue : kWhite;
            const int tx = whole(read_number(i, state::kTankX)) / 5 + W - 260;
            const int ty = whole(read_number(i, state::kTankY)) / 5 + H - 180;
            ui.fill_rect(tx, ty, tx + 4, ty + 4, c, c);
        }
    }

    if (game.shot.in_flight) {
        ui.set_pixel(whole(std::floor(game.shot.x)) / 5 + W - 260,
                     whole(std::floor(game.shot.y)) / 5 + H - 180, kBlack);
        if (pics.overview_cache) ui.delete_picture(pics.overview_cache);
        pics.overview_cache = ui.capture_picture({W - 261, H - 181, 243, 163});
    }
}

}  // namespace display
