// The number-to-text rule both ways: any text reads as a finite number, and the text written
// for a number reads back as a number that is written the same way. Round trips are checked
// from 1E-300 to 1E+300: beyond, the fifteen digits may round past the largest double or lose
// the precision of the smallest, and such a number reads as 0.
#include <cmath>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "state/numbers.h"

namespace {
bool round_trips(double v) {
    return v == 0 || (std::fabs(v) >= 1e-300 && std::fabs(v) <= 1e300);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const double v = state::text_to_number(text);
    FUZZ_CHECK(std::isfinite(v));
    const std::string written = state::number_to_text(v);
    FUZZ_CHECK(!written.empty() && written.size() <= 24 && written[0] != ' ');
    if (round_trips(v))
        FUZZ_CHECK(state::number_to_text(state::text_to_number(written)) == written);

    // The first eight bytes as a double, NaN and infinities included.
    if (size >= sizeof(double)) {
        double d;
        std::memcpy(&d, data, sizeof d);
        const std::string t = state::number_to_text(d);
        FUZZ_CHECK(!t.empty() && t.size() <= 24);
        const double back = state::text_to_number(t);
        FUZZ_CHECK(std::isfinite(back));
        if (round_trips(d)) {
            FUZZ_CHECK(std::fabs(back - d) <= std::fabs(d) * 1e-14);
            FUZZ_CHECK(state::number_to_text(back) == t);
        }
    }
    return 0;
}
