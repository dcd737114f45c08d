#include "terrain/summits.h"

#include <algorithm>

#include "display/battle_display.h"
#include "display/picture_message.h"
#include "outcome/game_end.h"
#include "state/game.h"
#include "state/map.h"
#include "state/numbers.h"
#include "state/player_table.h"
#include "state/random.h"
#include "ui/events.h"

namespace terrain {

using state::cur;
using state::game;
using state::set_cur;

namespace {

// The summit the current player's tank stands on; 0 on none.
int summit_under_tank() {
    return state::summit_at(cur(state::kTankX), cur(state::kTankY));
}

// The goods a depot may hold: what the amount is counted in, the stock it joins, and how the
// amount is drawn.
struct DepotGoods {
    const char* text;
    state::Column stock;
    int unit, draws, least;  // amount = unit * (least + Random(draws))
};
constexpr DepotGoods kDepotGoods[] = {
    {" Litern Sprit wird umgeladen", state::kFuel, 100, 15, 1},
    {" Kg Pulver wird umgeladen", state::kPowder, 100, 10, 1},
    {" Geschossen wird umgeladen", state::kNormalShells, 5, 10, 1},
    {" Streugeschossen wird umgeladen", state::kScatterShells, 5, 10, 1},
    {" Minen wird umgeladen", state::kMines, 1, 19, 2},
};

}  // namespace

double home_repair_price(double condition) {
    return (100 - condition) * 50;
}

// Called after every move: any move ends the holding of a summit, and a move onto one not yet
// conquered starts it.
void summit_arrival() {
    set_cur(state::kSummitRounds, 0);
    const std::string marks = state::read_text(game.players.current, state::kSummitMarks);
    const int j = summit_under_tank();
    if (j != 0 && !state::summit_conquered(marks, j)) {
        display::picture_message("Du mußt den Gipfel mindestens fünf Runden lang besetzen!",
                                 "alert4.bmp");
        set_cur(state::kSummitRounds, 1);
    }
}

// Called at the start of a turn that finds the tank on its summit for the fifth time. The
// bonus shrinks by a point for every turn played, down to 100.
void summit_conquest() {
    display::picture_message("Du hast durchgehalten Gratuliere", "alert4.bmp");
    set_cur(state::kPoints, cur(state::kPoints) + 300 - std::min(200.0, cur(state::kRoundsPlayed)));
    set_cur(state::kSummitRounds, 0);
    std::string marks = state::read_text(game.players.current, state::kSummitMarks);
    if (const int j = summit_under_tank(); j != 0) {
        if (marks.size() < size_t(j)) marks.resize(j, '-');
        marks[j - 1] = 'X';
    }
    state::write_text(game.players.current, state::kSummitMarks, marks);
    if (marks == "XXXXX") outcome::win();
}

// Called when the tank has driven onto its own home base.
void home_arrival() {
    const double condition = cur(state::kCondition);
    if (!(condition < 90)) {
        ui::message_box(0, "Willkommen Daheim.", 1, "Hallo");
        return;
    }
    const double price = home_repair_price(condition);
    const std::string text = "Hallo altes Haus, du lebst ja immer noch.|Für schlappe " +
                             state::number_to_text(price) +
                             " DM richten wir Deine Kiste wieder hin";
    if (ui::message_box(0, text, 1, "na klar|nein danke", ui::Question::HomeRepair) != 1) return;
    set_cur(state::kCapital, cur(state::kCapital) - price);
    set_cur(state::kCondition, 100);
    set_cur(state::kRepairLimit, 100);
}

// Called when the tank has driven onto a depot: the depot vanishes and its goods are loaded.
void depot_arrival(const std::string& point_class) {
    const double slot = state::text_to_number(point_class.size() > 5 ? point_class.substr(5) : "");
    if (slot >= 1 && slot <= 10) game.depots[static_cast<int>(slot)].x = 0;
    display::repaint_battlefield();

    const DepotGoods& goods = kDepotGoods[state::Random(5)];
    const double amount = goods.unit * (goods.least + state::Random(goods.draws));
    display::picture_message("Das Depot mit " + state::number_to_text(amount) + goods.text,
                             "alert6.bmp");
    set_cur(goods.stock, cur(goods.stock) + amount);
}

}  // namespace terrain
