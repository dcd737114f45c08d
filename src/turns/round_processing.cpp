#include "turns/round_processing.h"

#include <algorithm>
#include <optional>

#include "artillery/wind.h"
#include "dialogs/market.h"
#include "display/battle_display.h"
#include "display/picture_message.h"
#include "state/game.h"
#include "state/numbers.h"
#include "state/player_table.h"
#include "state/random.h"
#include "terrain/fog.h"
#include "terrain/summits.h"
#include "ui/events.h"

namespace turns {

using state::cur;
using state::game;
using state::set_cur;

namespace {

ui::BoxAnswerer computer_answers = nullptr;

// Holding a summit: five turn starts on it conquer it.
void summit_rounds() {
    const double rounds = cur(state::kSummitRounds);
    if (!(rounds > 0)) return;
    if (rounds == 5)
        terrain::summit_conquest();
    else
        set_cur(state::kSummitRounds, rounds + 1);
}

// A repair asked for in the status dialog takes the tank apart first; from the next turn on
// every turn start mends it a little, never beyond the highest condition reachable.
void field_repair() {
    const double stage = cur(state::kDismantled);
    if (stage == 1) {
        const int answer = ui::message_box(0, "Also die Kiste haben wir nun auseinander!", 1,
                                           "Weiter so|Aufhören", ui::Question::RepairTakenApart);
        set_cur(state::kDismantled, answer == 2 ? 0 : 2);
        return;
    }
    if (!(stage > 1)) return;
    const int r = state::Random(40) + 1;
    set_cur(state::kCondition, std::min(cur(state::kCondition) + r, cur(state::kRepairLimit)));
    const std::string text = "Also, der Zustand des Panzers liegt bei " +
                             state::read_text(game.players.current, state::kCondition) +
                             "%.|Möglich wären " +
                             state::read_text(game.players.current, state::kRepairLimit) + "%.";
    if (ui::message_box(0, text, 1, "Weiter so|Aufhören", ui::Question::RepairProgress) == 2)
        set_cur(state::kDismantled, 0);
}

// The wage every turn; now and then a human player earns more from then on.
void wage() {
    set_cur(state::kCapital, cur(state::kCapital) + cur(state::kWage));
    if (state::is_computer(game.players.current)) return;
    if (state::Random(30) != 1) return;
    const int raise = state::Random(100) + 40;
    set_cur(state::kWage, cur(state::kWage) + raise);
    display::picture_message("Du bekommst " + state::number_to_text(raise) + " DM mehr Lohn",
                             "alert3.bmp");
}

// An order on its way comes one turn closer; on arrival the goods join the stocks.
void delivery() {
    const double days = cur(state::kDeliveryDays);
    if (!(days > 0)) return;
    set_cur(state::kDeliveryDays, days - 1);
    if (cur(state::kDeliveryDays) != 0) return;
    // The notice is dismissed with a press; the goods are unloaded once a button is down, which
    // it usually still is. Without the notice on screen nobody is asked to click.
    if (display::picture_message("Nachschub erhalten", "alert1.bmp") && !ui::self_answering())
        while (ui::services().mouse_state(ui::kMainWindow).buttons == 0) ui::wait_pass();
    for (int k = 0; k < 6; ++k)
        set_cur(state::kPowder + k, cur(state::kPowder + k) + cur(state::kOrderedPowder + k));
    display::repaint_status_strip();
}

}  // namespace

// Called by start-up through the computer players.
void install_computer_answers(ui::BoxAnswerer answerer) {
    computer_answers = answerer;
}

// Called by the end of turn once the last player's turn has passed to player 1.
void start_of_round_processing() {
    dialogs::RollMarket();
    artillery::ChangeWind();
    terrain::age_fog();
}

// Called by the end of turn for the new current player, computer players included.
void start_of_turn_processing() {
    // A computer that fights answers the questions of its own turn's start itself.
    std::optional<ui::SelfAnswering> own;
    if (state::computer_strength(game.players.current) > 0) own.emplace(computer_answers);
    summit_rounds();
    field_repair();
    wage();
    delivery();
}

}  // namespace turns
