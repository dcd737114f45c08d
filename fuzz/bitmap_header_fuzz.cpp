// The header check of the Qt platform's picture loader, run without a display.
#include "fuzz_support.h"
#include "platform/qt/bitmap_header.h"

namespace {
uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Run run;
    fuzz::write_file("panzer1.bmp", data, size);
    if (!qtplatform::sane_bitmap("panzer1.bmp")) return 0;
    // What passes has a file header and an info header, both before the pixels, and the pixels
    // start inside the file.
    FUZZ_CHECK(size >= 26 && data[0] == 'B' && data[1] == 'M');
    const uint64_t offset = le32(data + 10), header = le32(data + 14);
    FUZZ_CHECK(14 + header <= offset && offset < size);
    return 0;
}
