// duel_game.h: whole games of computer players on the headless platform, as the duels of the
// benchmarks play them: a player who clicks every notice away and ends the game after a win.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/startup.h"
#include "computers/computer_player.h"
#include "dialogs/dialog_events.h"
#include "fresh_game.h"
#include "landscape/battlefield.h"
#include "notice_clicker.h"
#include "state/game.h"
#include "state/map.h"
#include "state/player_table.h"
#include "state/random.h"
#include "turns/turn_driver.h"
#include "ui/events.h"

namespace bench {

struct Undecided {};

// The clicking player, who after a win ends the game with "Spielende", which tells who won.
class DuelServices : public NoticeClicker {
  public:
    int winner = 0;
    int message_box(int symbol, const std::string& text, int default_button,
                    const std::string& buttons) override {
        boxes.clear();
        if (text == "Wie soll es weitergehen?") {
            winner = state::game.players.current;
            return 3;
        }
        return HeadlessServices::message_box(symbol, text, default_button, buttons);
    }
};

struct Outcome {
    int winner = 0;  // index into the strengths, or -1 undecided
    int rounds = 0;
    int longest_stand = 0;  // the most turns in a row any player began on the same cell
    std::string stood;      // who that was, where, and with how much fuel
};

// One game of computer players of the given strengths (0 the one that only drives), on the
// shipped terrain or, when given, on another grid, whose first depots are then drawn anew.
inline Outcome play_game(const std::vector<int>& strengths, uint64_t seed, int max_rounds,
                         const landscape::Grid* terrain = nullptr) {
    using state::game;
    DuelServices platform;
    fresh_tables(platform, seed);
    if (terrain) {
        landscape::install_terrain(*terrain);
        state::place_first_depots();
    }
    const int n = static_cast<int>(strengths.size());
    // The seat order turns with the seed, so no strength always moves first.
    game.players.count = 0;  // the settings' default count is no player yet
    std::vector<int> seat(n);
    for (int k = 0; k < n; ++k) seat[k] = (k + static_cast<int>(seed)) % n;
    for (int k = 1; k <= n; ++k) {
        state::add_row();
        state::write_text(k, state::kName, "Computer " + std::to_string(k));
        state::write_number(k, state::kGroup, 1 + (k - 1) % 4);
        if (strengths[seat[k - 1]] > 0)
            state::write_number(k, state::kComputerStrength, strengths[seat[k - 1]]);
    }
    app::open_main_window();
    long turns = 0;
    Outcome out;
    // Where each player (by name) began its last turns, and for how many turns in a row.
    std::map<std::string, std::pair<std::string, int>> stands;
    auto& hand_over = turns::hand_over();
    const auto real_turn = hand_over.computer_turn;
    hand_over.computer_turn = [&] {
        platform.boxes.clear();
        platform.copies.clear();
        if (++turns > long(max_rounds) * n) throw Undecided{};
        {
            const int k = game.players.current;
            const std::string at =
                state::read_text(k, state::kTankX) + "," + state::read_text(k, state::kTankY);
            auto& [cell, count] = stands[state::read_text(k, state::kName)];
            count = at == cell ? count + 1 : 1;
            cell = at;
            if (count > out.longest_stand) {
                out.longest_stand = count;
                out.stood = state::read_text(k, state::kName) + " at " + at + ", fuel " +
                            state::read_text(k, state::kFuel);
            }
        }
        if (std::getenv("BENCH_TRACE") && turns % (25 * n) == 0)
            for (int k = 1; k <= n; ++k)
                std::fprintf(stderr,
                             "round %ld %s s%d: %s cond %s at %s,%s fuel %s powder %s shells "
                             "%s/%s capital %s kills %s hold %s order %s\n",
                             turns / n, state::read_text(k, state::kName).c_str(),
                             state::computer_strength(k),
                             state::read_text(k, state::kSummitMarks).c_str(),
                             state::read_text(k, state::kCondition).c_str(),
                             state::read_text(k, state::kTankX).c_str(),
                             state::read_text(k, state::kTankY).c_str(),
                             state::read_text(k, state::kFuel).c_str(),
                             state::read_text(k, state::kPowder).c_str(),
                             state::read_text(k, state::kNormalShells).c_str(),
                             state::read_text(k, state::kScatterShells).c_str(),
                             state::read_text(k, state::kCapital).c_str(),
                             state::read_text(k, state::kKills).c_str(),
                             state::read_text(k, state::kSummitRounds).c_str(),
                             state::read_text(k, state::kDeliveryDays).c_str());
        real_turn();
    };
    try {
        game.computer_turn = true;
        computers::computer_turn();
        out.winner = -1;
        if (std::getenv("BENCH_DEBUG"))
            std::fprintf(stderr, "stopped after %ld turns, player %d of %d, %s\n", turns,
                         game.players.current, game.players.count,
                         state::read_text(game.players.current, state::kName).c_str());
    } catch (const ui::ProgramEnd&) {
        const int w = platform.winner;
        out.winner = w >= 1 && w <= n ? seat[w - 1] : -1;
        out.rounds = static_cast<int>(turns / n) + 1;
    } catch (const Undecided&) {
        out.winner = -1;
    }
    hand_over.computer_turn = real_turn;
    ui::set_services(nullptr);
    return out;
}

}  // namespace bench
