// game.h: the whole game state in one aggregate, one member per owner.
//
// Every table is 1-based: element 0 exists and holds no game data. A test starts from a
// fresh game with `state::game = state::Game{};`.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "state/player_table.h"

namespace state {

struct Point {
    double x = 0, y = 0;
};

struct StartPosition {
    double x = 0, y = 0;
    double taken = 0;  // 0 free, -1 held by a player
};

struct Mine {
    double x = 0, y = 0;
    std::string greeting;  // text 1
    std::string text2;     // text 2, filled by no command
};

struct FogCloud {
    double x = 0, y = 0;
    double rounds = 0;  // rounds left; 0 is an empty slot
};

struct Wind {
    double strength = 0;
    double direction = 0;  // degrees, where the wind comes from
    std::string label;     // compass text of the direction
    double trend = 1;      // +1 or -1, added to every change of strength
};

// The shell in flight and its explosion, read by the battle display.
struct Shot {
    bool in_flight = false;
    double x = 0, y = 0;  // draw point, map units
    double z = 0;         // height above the map's zero level
    double ground_distance = 0;
    bool exploding = false;
    double radius = 0;
    double impact_x = 0, impact_y = 0;

    // The flight: position, total speed, elevation and bearing (tenths of a degree), the
    // vertical speed of the step, the wind's screen angle for the whole flight, and the steps.
    double px = 0, py = 0;
    double v = 0, e = 0, d = 0, vz = 0;
    double wind_angle = 0;
    // What each step would compute again: the wind's screen direction for the whole flight,
    // and the bearing's for the step (set by the move, used by the wind after it).
    double wind_cos = 1, wind_sin = 0;
    double bearing_cos = 1, bearing_sin = 0;
    int steps = 0;
    int type = 1;  // 1 normal shell, 2 scatter shell, as last read from the fire dialog
};

// The battlefield view: whole pages of 300 x 200 map units.
struct View {
    int hp = 1, vp = 1;  // horizontal and vertical view page, 1..4
    double width = 0, height = 0;
    double origin_x = 0, origin_y = 0;
    double right = 0, bottom = 0;
    int hp_last = 1, vp_last = 1;
    bool scrolled = false;  // set by keep in view when it changed a page
};

struct MouseState {
    int x = 0, y = 0;
    int buttons = 0;
};

// One flag per command dialog, true while it is open.
struct DialogFlags {
    bool order = false;
    bool fire = false;
    bool status = false;
    bool high_score = false;
    bool program_function = false;
    bool player_names = false;
    bool options = false;
    bool any() const {
        return order || fire || status || high_score || program_function || player_names || options;
    }
};

// This round's market: per good k = 1..6 (powder, shells, scatter shells, mines, fog bombs,
// fuel) its unit price and the largest quantity one order may hold.
struct Market {
    std::array<double, 7> price{};
    std::array<double, 7> largest{};
    double fee = 0;
};

// Picture handles of the platform; 0 where a file was missing.
struct Pictures {
    std::array<int, 21> tanks{};
    std::array<int, 21> symbols{};
    int symbols_found = 0;
    std::array<int, 17> tiles{};
    int tiles_found = 0;
    int overview = 0;
    int depot = 0;
    int overview_cache = 0;  // the overview with the flight's trace dots, or 0
};

struct Game {
    PlayerTable players;

    // Map and terrain classes.
    std::array<std::array<int16_t, 41>, 61> terrain{};  // [i][j], cell (i, j)
    std::array<Point, 6> summits{};
    std::array<StartPosition, 51> starts{};
    std::array<Point, 11> depots{};  // x = 0 marks an empty slot
    double height = 0;               // height in metres left by classify point
    // The battlefield: kBrontal (-1) for the shipped one, or the number of a new one.
    int64_t battlefield = -1;

    std::array<Mine, 1001> mines{};
    std::array<FogCloud, 101> fog{};
    std::array<Point, 21> impacts{};
    int last_impact = 0;

    Market market;
    Wind wind;
    Shot shot;
    View view;
    MouseState mouse;
    std::string status_text;  // shown once in the middle of the status strip

    DialogFlags open;
    bool picture_message_shown = false;
    std::string picture_message_text, picture_message_file;  // the notice on screen

    // Per-turn counters and turn state.
    int moves_this_turn = 0;
    int shots_this_turn = 0;
    bool computer_turn = false;
    bool overview_shown = false;
    // The player whose turn it is has left the game; the turn driver hands the rest of the turn
    // on once the action under way is over.
    bool turn_holder_left = false;
    // In a game over the network, the computer of the player whose turn it is has gone: the
    // computer plays the rest of this turn for him, as a Kanonier. Never saved: the player's
    // own strength stays in his row.
    bool stand_in_turn = false;

    bool sound_available = false;
    bool sound_open = false;
    bool old_game = false;  // a saved game was loaded at the title

    Pictures pictures;

    // Settings lines 1..20 of the program-function dialog.
    std::array<std::string, 21> settings{};

    // Screen size when the title window opened; the program-function dialog centres on it.
    int title_screen_w = 0, title_screen_h = 0;

    // The order dialog's order being composed: goods plus the delivery fee.
    double order_total = 0;

    // The title screen and the settings file.
    int settings_count = 0;        // how many settings lines "panzer.log" holds and gets back
    bool title_done = false;       // the title loop ends
    int64_t next_title_sound = 0;  // clock time of the next title sound

    // The high scores and what the computer players remember.
    struct HighScore {
        std::string name;
        double points = 0;
    };
    // The 50 best results in rank order; slot 0 is scratch while two entries change places.
    std::array<HighScore, 51> high_scores{};
    // Per player-table row: the summit (1..5) a computer player heads for, 0 while it has none.
    std::array<int, kMaxPlayers + 4> computer_targets{};
    // Per player-table row, for a computer that fights: the player it last fired at and how
    // many shells it has sent that player's way while the tank stood where it stands, so each
    // shot corrects the one before.
    struct ComputerAim {
        std::string target;
        int shots = 0;
        double x = 0, y = 0;  // where the target's tank stood at the last shot
    };
    std::array<ComputerAim, kMaxPlayers + 4> computer_aims{};
};

extern Game game;

}  // namespace state
