// round_processing.h: what happens when a round and a turn begin.
#pragma once

#include <string>

#include "ui/events.h"

namespace turns {

// The answerer of a computer that fights, for the questions of its own turn's start. Installed
// by the computer players, which sit above the turns.
void install_computer_answers(ui::BoxAnswerer answerer);

void start_of_round_processing();

void start_of_turn_processing();

}  // namespace turns
