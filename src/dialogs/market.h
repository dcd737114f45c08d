// market.h: the market's prices and largest quantities.
#pragma once

#include <string>

namespace dialogs {

void roll_market();

}  // namespace dialogs
