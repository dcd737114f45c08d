// The high-score list "high.dat": any file leaves the rest of the game alone and is kept as it
// is or deleted; a list the game writes itself after a new result is accepted at the next load.
#include "fuzz_support.h"
#include "outcome/result_offer.h"
#include "state/game.h"
#include "state/high_scores.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Run run;
    fuzz::sample_game();
    const state::Game& before = fuzz::sample();
    const std::string input(reinterpret_cast<const char*>(data), size);
    fuzz::write_file("high.dat", data, size);
    state::load_high_scores();
    FUZZ_CHECK(fuzz::same_files_state(state::game, before));
    const std::string kept = fuzz::read_file("high.dat");
    FUZZ_CHECK(kept.empty() || kept == input);

    outcome::offer_result("Fuzz", 1e9);
    const std::string written = fuzz::read_file("high.dat");
    if (written == kept) return 0;  // the result did not rank
    fuzz::sample_game();
    state::load_high_scores();
    FUZZ_CHECK(fuzz::read_file("high.dat") == written);
    return 0;
}
