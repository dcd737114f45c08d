// result_offer.h: a result offered to the list of the 50 best.
#pragma once

#include <string>

namespace outcome {

// A result of a kill or a win: enters the list if it ranks, tells the player the place and
// writes "high.dat".
void offer_result(const std::string& name, double points);

}  // namespace outcome
