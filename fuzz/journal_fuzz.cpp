// The journal of a game: a damaged one is refused with the line at fault; one cut at any byte
// reads up to its last whole line, and that part alone reads the same; a journal that reads is
// replayed on the headless platform and ends in a defined way.
#include <string>

#include "app/replay.h"
#include "fuzz_support.h"
#include "journal/journal_file.h"

namespace {

// Answers a replay may take before the run is called long enough.
constexpr int64_t kMaxReplayAnswers = 20000;

// Every turn of a journal read one after the other: its ended turns, each ended, then the open
// one, which holds an answer exactly when the journal says so. Gives the answers in all.
int64_t answers(const journal::Journal& j) {
    int64_t n = 0;
    long turns = 0;
    journal::Turn t;
    for (journal::TurnReader reader(j); reader.next(t); ++turns) {
        size_t lines = 0;
        for (const auto& kind : t.answers) {
            lines += kind.size();
            for (const journal::Answer& a : kind) n += a.count;
        }
        FUZZ_CHECK(t.ended == (turns < j.ended_turns));
        if (turns == j.ended_turns) FUZZ_CHECK(j.open_turn_empty == (lines == 0));
    }
    FUZZ_CHECK(turns == j.ended_turns + 1);
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Run run;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    journal::Journal j;
    std::string reason;
    if (!journal::read_journal(bytes, j, reason)) {
        FUZZ_CHECK(reason.find("(Zeile ") != std::string::npos);
        return 0;
    }
    // Only a cut line may follow the part that was read.
    FUZZ_CHECK(j.whole_bytes <= size);
    FUZZ_CHECK(bytes.find('\n', j.whole_bytes) == std::string::npos);
    FUZZ_CHECK(j.cut == (j.whole_bytes < size));
    journal::Journal whole;
    FUZZ_CHECK(journal::read_journal(bytes.substr(0, j.whole_bytes), whole, reason));
    FUZZ_CHECK(!whole.cut && whole.ended_turns == j.ended_turns && whole.closed == j.closed);
    if (answers(j) > kMaxReplayAnswers) return 0;

    const app::ReplayResult r = app::replay_journal(j, run.platform());
    FUZZ_CHECK(!r.message.empty());
    // Every turn it checked ended in the journal.
    FUZZ_CHECK(r.turns_checked >= 0 && r.turns_checked <= j.ended_turns);
    return 0;
}
