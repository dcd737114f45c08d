#include "app/startup.h"

#include <string>

#include "app/mailbox.h"
#include "app/title_screen.h"
#include "artillery/wind.h"
#include "computers/computer_player.h"
#include "dialogs/dialog_events.h"
#include "dialogs/market.h"
#include "display/battle_display.h"
#include "display/view.h"
#include "journal/keeper.h"
#include "landscape/in_play.h"
#include "network/lobby.h"
#include "state/battlefield.h"
#include "state/game.h"
#include "state/high_scores.h"
#include "state/map.h"
#include "state/numbers.h"
#include "state/settings.h"
#include "state/text_file.h"
#include "terrain/mines.h"
#include "terrain/movement.h"
#include "turns/turn_driver.h"
#include "ui/events.h"
#include "ui/program_end.h"
#include "ui/services.h"

namespace app {

using state::game;

namespace {
constexpr int64_t kMemoryNeeded = 4000000;
}  // namespace

// The start before the title screen: the sound and colour checks, the game's tables, the
// settings, the button symbols, the terrain, the first depots and the high scores.
void start_game_tables() {
    ui::Services& ui = ui::services();
    // Whether the game can play sounds.
    game.sound_available = ui.media_command("capability waveaudio can play") == "true";
    // A screen of fewer than 256 colours is warned of.
    if (ui.screen_depth() < 8) {
        int answer = ui::message_box(1, "Das Spiel sollten Sie mit|mindestens 256 Farben spielen",
                                     1, "Weiter|Ende");
        if (answer == 2) ui::end_program();
    }
    // The tables of the game state.
    game.players = {};
    game.impacts = {};
    game.fog = {};
    game.mines = {};
    state::fill_fixed_positions();
    game.players.current = 1;
    dialogs::RollMarket();
    computers::create_computer_targets();
    computers::install_computer_players();
    game.pictures = {};
    game.terrain = {};
    artillery::InitialiseWind();
    // Settings.
    state::read_settings_file();
    // The command bar's button symbols.
    for (int n = 1; n <= 20; ++n) {
        game.pictures.symbols[n] =
            display::load_picture_if_present("symb" + std::to_string(n) + ".bmp");
        if (game.pictures.symbols[n]) game.pictures.symbols_found = n;
    }
    // Terrain, first depots, high scores.
    state::read_terrain_file();
    state::place_first_depots();
    state::load_high_scores();
    // HandleDialogEvent receives every event from here on.
    ui::install_event_receiver(dialogs::HandleDialogEvent);
}

// The main window with the battlefield, once the players are there. The window's first events (its
// size, its first paint) wait for the main loop: the memory check is printed on a blank window, and
// the first picture is the full repaint below, after which the window counts as painted.
void open_main_window() {
    ui::Services& ui = ui::services();
    const ui::EventsHeld held;
    // The main window, maximised.
    ui.open_window(ui::kMainWindow, ui::WindowStyle::Main, "Brontal Version 1.02",
                   {0, 0, 630, 400});
    ui.set_window_title(ui::kMainWindow, "Brontal Version 1.02");
    ui.show_maximised(ui::kMainWindow);

    // The memory check, printed on the blank window.
    ui::Size client = ui.client_size(ui::kMainWindow);
    ui.set_draw_target(ui::kMainWindow);
    ui.set_font("times new roman", 16);
    const int64_t free = ui.free_memory();
    ui.draw_text(0, 0, "verfügbarer  Speicher: " + state::number_to_text(double(free)), {0, 0, 0},
                 ui::TextBackground::Opaque);
    ui.draw_text(0, 16, "notwendiger Speicher: 4000000", {0, 0, 0}, ui::TextBackground::Opaque);
    if (free < kMemoryNeeded) {
        ui.draw_text(100, 100,
                     "Das sind leider zu wenig. Vergrößern Sie Ihren virtuellen Speicher!",
                     {255, 0, 0}, ui::TextBackground::Transparent);
        ui.copy_to_window(ui::kMainWindow, {0, 0, client.w, client.h});
        ui::wait_ticks(200);
        ui::end_program();
    }
    ui.draw_text(0, 32, "Bitte warten", {0, 0, 0}, ui::TextBackground::Opaque);
    ui.copy_to_window(ui::kMainWindow, {0, 0, client.w, client.h});

    // The view's scroll bars, at the first page.
    ui.set_main_scroll_range(true, 0, 3);
    ui.set_main_scroll_pos(true, 0);
    ui.set_main_scroll_range(false, 0, 3);
    ui.set_main_scroll_pos(false, 0);
    // The palette of the map tiles.
    display::build_palette("karte1.bmp", ui::kMainWindow);
    // Map tiles and overview: Brontal's files, or a new battlefield's pictures in memory.
    const auto map_picture = [&ui](int n) {
        const std::string& bytes = landscape::battlefield_picture(n);
        return bytes.empty()
                   ? display::load_picture_if_present("karte" + std::to_string(n) + ".bmp")
                   : ui.load_picture_data(bytes);
    };
    for (int n = 1; n <= 16; ++n) {
        game.pictures.tiles[n] = map_picture(n);
        if (game.pictures.tiles[n]) game.pictures.tiles_found = n;
    }
    game.pictures.overview = map_picture(17);
    landscape::forget_battlefield_pictures();
    // Tanks and depot.
    for (int n = 1; n <= 20; ++n)
        game.pictures.tanks[n] =
            display::load_picture_if_present("panzer" + std::to_string(n) + ".bmp");
    game.pictures.depot = display::load_picture_if_present("depot.bmp");
    // The view's pages for the window's size.
    display::compute_view();
    // Off-screen picture and its font.
    client = ui.client_size(ui::kMainWindow);
    ui.create_offscreen(client.w, client.h);
    ui.set_draw_target(ui::kMainWindow);
    ui.set_font("times new roman", 16);
    // The first picture, the whole window.
    display::RedrawRegion(0, 0, client.w, client.h);
    // A resumed game whose last row left during its turn shows no tank of that row.
    if (state::turn_held())
        display::keep_in_view(state::cur(state::kTankX), state::cur(state::kTankY));
    ui.validate_window(ui::kMainWindow);
}

namespace {
// A new battlefield: its terrain, and the first depots placed on it. Brontal's are there from
// start-up.
void set_up_battlefield(int64_t battlefield) {
    if (battlefield == state::kBrontal) return;
    landscape::use_battlefield(battlefield);
    state::place_first_depots();
}
}  // namespace

void run_program() {
    start_game_tables();
    // Title screen, then the players.
    title_screen();
    if (!game.old_game) {
        while (game.open.program_function) ui::wait_pass();
        set_up_battlefield(game.battlefield);
        // Over the network the players come from every computer of the game.
        if (network::network_mode())
            network::set_up_game();
        else
            create_players();
        // A new game by mail: the end of this player's turn writes the first turn file.
        if (mailbox_mode()) begin_mailbox_game();
    }
    play_game();
}

bool serve_network_game(int port, int players, int64_t battlefield) {
    start_game_tables();
    set_up_battlefield(battlefield);
    state::set_game_mode(state::GameMode::Network);
    if (!network::serve_game(port, players)) return false;
    game.old_game = true;
    play_game();
    return true;
}

void play_game() {
    // The journal begins here, new game or loaded, with the whole state in its head.
    journal::game_begins();
    // The title window goes.
    ui::services().close_window(ui::kTitleWindow);
    ui::handle_pending_events();
    ui::services().delete_palette(ui::kTitleWindow);
    ui::handle_pending_events();
    open_main_window();
    network::battlefield_open();
    // A game saved after the last row had left during its turn begins with a new round.
    turns::carry_on_after_leaving();
    for (;;)
        if (!main_loop_pass()) ui::services().idle(ui::kUntilInput);
}

MouseRoute route_mouse(int x, int y, int buttons, int client_w, int client_h, bool dialog_open) {
    if (buttons == 1 && !dialog_open) {
        if (x < 45 && 20 < y && y < 380) return MouseRoute::CommandBar;
        if (20 < y && y < client_h - 15 && x < client_w - 15) return MouseRoute::MapHeight;
        return MouseRoute::None;
    }
    if (buttons == 2) return MouseRoute::LayMine;
    return MouseRoute::None;
}

namespace {
// The direction an arrow key drives the tank in, as the pad numbers them; 0 for other keys.
int arrow_direction(int key) {
    switch (key) {
        case ui::kKeyUp:
            return 1;
        case ui::kKeyRight:
            return 2;
        case ui::kKeyDown:
            return 3;
        case ui::kKeyLeft:
            return 4;
        default:
            return 0;
    }
}
}  // namespace

bool main_loop_pass() {
    ui::event = {};
    bool handled = ui::handle_next_event();
    // An arrow key in the main window is a click on the pad's arrow, with all of its checks.
    if (handled && ui::event.kind == ui::kKeyPress && ui::event.window == ui::kMainWindow &&
        !game.open.any() && !game.picture_message_shown) {
        // The middle of the pad's arrow field; the pad is the command bar's button 2, from y 61.
        const terrain::PadPoint at = terrain::arrow_middle(arrow_direction(ui::event.key));
        ui::event = {};
        if (at.x) turns::command_bar_click(at.x, 60 + at.y2);
    }
    if (handled && ui::event.kind == ui::kStandIn) {
        computers::stand_in_turn();
        // The pass ends with the turn, as after a press on button 8: every computer begins the
        // next turn with the next pass.
        turns::carry_on_after_leaving();
        return true;
    }
    // A player who left the game in the event's action (a shot, "Spieler löschen", a move onto
    // a mine) hands the turn on before the mouse is read for the next command.
    turns::carry_on_after_leaving();
    ui::read_mouse();
    const state::MouseState& m = game.mouse;
    ui::Size client = ui::services().client_size(ui::kMainWindow);
    switch (route_mouse(m.x, m.y, m.buttons, client.w, client.h, game.open.any())) {
        case MouseRoute::CommandBar:
            turns::command_bar_click(m.x, m.y);
            break;
        case MouseRoute::MapHeight:
            display::show_height_at(m.x, m.y, client.w);
            break;
        case MouseRoute::LayMine:
            terrain::lay_mine();
            break;
        case MouseRoute::None:
            break;
    }
    // The same after a command of the bar (a move onto a mine).
    turns::carry_on_after_leaving();
    // A held button repeats its command on every pass; the platform keeps passes coming while
    // it is held, so the loop may still idle when no event is pending.
    return handled;
}

}  // namespace app
