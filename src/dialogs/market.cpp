#include "dialogs/market.h"

#include "state/game.h"
#include "state/random.h"

namespace dialogs {

using state::Random;

// The six prices first, then the fee, then the six largest quantities, always in this order.
void RollMarket() {
    state::Market& m = state::game.market;
    m.price[1] = 10 + Random(10);
    m.price[2] = 30 + Random(50);
    m.price[3] = 50 + Random(50);
    m.price[4] = 150 + Random(200);
    m.price[5] = 400 + Random(500);
    m.price[6] = 4 + Random(3);
    m.fee = 1000;
    m.largest[1] = 100 + Random(500);
    m.largest[2] = 1 + Random(40);
    m.largest[3] = 1 + Random(40);
    m.largest[4] = 1 + Random(6);
    m.largest[5] = 1 + Random(4);
    m.largest[6] = 40 + Random(1200);
}

}  // namespace dialogs
