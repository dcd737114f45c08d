// The header check of the Qt platform's picture loader, run without a display.
#include "fuzz_support.h"
#include "platform/qt/bitmap_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Run run;
    fuzz::write_file("panzer1.bmp", data, size);
    const bool sane = qtplatform::sane_bitmap("panzer1.bmp");
    // Nothing shorter than the file header and the core of an info header can pass.
    FUZZ_CHECK(!sane || (size >= 26 && data[0] == 'B' && data[1] == 'M'));
    return 0;
}
