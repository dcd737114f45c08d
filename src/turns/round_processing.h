// round_processing.h: what happens when a round and a turn begin.
#pragma once

#include <string>

namespace turns {

void start_of_round_processing();

void start_of_turn_processing();

}  // namespace turns
