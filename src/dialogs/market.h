// market.h: the market's prices and largest quantities, drawn anew every round.
#pragma once

namespace dialogs {

// Called at start-up and at the start of every round, before the wind changes.
void RollMarket();

}  // namespace dialogs
