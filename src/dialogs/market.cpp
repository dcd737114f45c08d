#include "dialogs/market.h"

// Not built yet: each call keeps its place and does nothing.
namespace dialogs {

void roll_market() {}

}  // namespace dialogs
