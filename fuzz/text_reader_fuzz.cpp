// The text files by line and by field: every call moves on, and no read runs past the end.
#include <cmath>

#include "fuzz_support.h"
#include "state/text_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Run run;
    fuzz::write_file("panzer.log", data, size);

    // Whole lines: as many as the reader counts, none holding a line end.
    state::TextReader lines("panzer.log");
    FUZZ_CHECK(lines.opened());
    const size_t count = lines.line_count();
    size_t read = 0;
    while (!lines.eof()) {
        FUZZ_CHECK(read < count);
        FUZZ_CHECK(lines.read_line().find('\n') == std::string::npos);
        ++read;
    }
    FUZZ_CHECK(read == count);
    FUZZ_CHECK(lines.read_line().empty() && lines.read_field().empty());

    // Lines, fields and numbers mixed in an order the input's first bytes choose: every call
    // consumes at least one byte until the end.
    state::TextReader mixed("panzer.log");
    size_t calls = 0;
    while (!mixed.eof()) {
        FUZZ_CHECK(calls <= size);
        switch (data[calls % size] % 3) {
            case 0:
                FUZZ_CHECK(mixed.read_line().find('\n') == std::string::npos);
                break;
            case 1:
                FUZZ_CHECK(mixed.read_field().find('\n') == std::string::npos);
                break;
            default:
                FUZZ_CHECK(std::isfinite(mixed.read_number()));
                break;
        }
        ++calls;
    }

    // A reader limited to a few bytes reads just those.
    state::TextReader head("panzer.log", 7);
    FUZZ_CHECK(head.line_count() <= 7);
    return 0;
}
