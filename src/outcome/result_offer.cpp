#include "outcome/result_offer.h"

#include "state/high_scores.h"
#include "state/numbers.h"
#include "ui/events.h"

namespace outcome {

// Called for a kill (shell or mine) and at the end of a game.
void offer_result(const std::string& name, double points) {
    const int position = state::enter_high_score(name, points);
    if (position == 0) return;
    ui::message_box(0,
                    "    Deine Spitzenleistung wird in die Ehrenliste mit aufgenommen!|"
                    "    Du hast mit " +
                        state::number_to_text(points) + " Punkten den " +
                        state::number_to_text(position) + ". Platz erreicht.",
                    1, " Danke ");
    state::write_high_scores();
}

}  // namespace outcome
