// Inputs at the limits of the readers, found by fuzzing them.
#include <gtest/gtest.h>

#include <cfloat>
#include <string>

#include "state/numbers.h"

namespace {

// A number the game writes must read back, also at the very top of the double range.
TEST(ReaderLimits, LargestNumbersWriteAsTextThatReadsBack) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {DBL_MAX, "1.79769313486231E+308"},
        {-DBL_MAX, "-1.79769313486231E+308"},
        {1.7976931348623157e308, "1.79769313486231E+308"},
        {1.79769313486231e308, "1.79769313486231E+308"},
        {1.7976931348623e308, "1.7976931348623E+308"},
    };
    for (const auto& c : cases) {
        const std::string written = state::number_to_text(c.value);
        EXPECT_EQ(written, c.text) << c.value;
        EXPECT_NE(state::text_to_number(written), 0) << written;
        EXPECT_EQ(state::number_to_text(state::text_to_number(written)), written);
    }
}

}  // namespace
