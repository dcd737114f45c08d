// The number-to-text rule both ways: any text reads as a finite number, and the text written
// for any number reads back as a number that is written the same way, as near to it as fifteen
// digits allow.
#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "state/numbers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const double v = state::text_to_number(text);
    FUZZ_CHECK(std::isfinite(v));
    const std::string written = state::number_to_text(v);
    FUZZ_CHECK(!written.empty() && written.size() <= 24 && written[0] != ' ');
    FUZZ_CHECK(state::number_to_text(state::text_to_number(written)) == written);

    // The first eight bytes as a double, NaN and infinities included.
    if (size >= sizeof(double)) {
        double d;
        std::memcpy(&d, data, sizeof d);
        const std::string t = state::number_to_text(d);
        FUZZ_CHECK(!t.empty() && t.size() <= 24);
        const double back = state::text_to_number(t);
        FUZZ_CHECK(std::isfinite(back));
        FUZZ_CHECK(state::number_to_text(back) == t);
        // Below the normal range the doubles themselves hold fewer digits.
        if (std::isfinite(d) && std::fabs(d) >= DBL_MIN)
            FUZZ_CHECK(std::fabs(back - d) <= std::fabs(d) * 1e-14);
    }
    return 0;
}
