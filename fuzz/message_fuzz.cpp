// The messages of a network game, as any peer may send them: the reader hands out whole, valid
// messages or refuses the stream, never reads past what it was given, and every message it
// hands out is written again to exactly the frame it was read from.
#include <cstdlib>
#include <string>

#include "network/message.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // Fed in two parts, as bytes come from a connection.
    network::FrameReader reader;
    reader.feed(bytes.substr(0, size / 3));
    size_t at = 0;  // where the next frame begins in `bytes`
    bool rest_fed = false;
    for (;;) {
        network::Message m;
        const network::FrameReader::Result r = reader.next(m);
        if (r == network::FrameReader::Result::NeedMore) {
            if (rest_fed) break;
            reader.feed(bytes.substr(size / 3));
            rest_fed = true;
            continue;
        }
        if (r == network::FrameReader::Result::Bad) break;
        const std::string again = network::encode(m);
        // A hello of another protocol keeps only its versions; every other message is read
        // back to the same bytes.
        if (m.type == network::Type::Hello && m.protocol != network::kProtocol) {
            at += 4 + (static_cast<unsigned char>(bytes[at]) << 24 |
                       static_cast<unsigned char>(bytes[at + 1]) << 16 |
                       static_cast<unsigned char>(bytes[at + 2]) << 8 |
                       static_cast<unsigned char>(bytes[at + 3]));
            continue;
        }
        if (again != bytes.substr(at, again.size())) std::abort();
        at += again.size();
        network::FrameReader check;
        check.feed(again);
        network::Message back;
        if (check.next(back) != network::FrameReader::Result::Message ||
            network::encode(back) != again)
            std::abort();
    }
    return 0;
}
