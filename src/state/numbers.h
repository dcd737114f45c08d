// numbers.h: how a number is written into a cell, a file line or a message, and read back.
#pragma once

#include <string>

namespace state {

// No leading blank, "-" for negatives, at most 15 significant digits, whole numbers without a
// point, "0." before fractions, exponent form only below 1E-5 or above 1E+12.
std::string number_to_text(double v);

// The number the text begins with; empty or other text reads as 0.
double text_to_number(const std::string& s);

}  // namespace state
