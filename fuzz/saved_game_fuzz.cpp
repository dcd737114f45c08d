// The saved game "sp_stand.dat": a refused file leaves the running game as it was; a loaded one
// is in range, saves again, and that file loads and saves to the same bytes.
#include "fuzz_support.h"
#include "state/game.h"
#include "state/saved_game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Run run;
    fuzz::sample_game();
    const state::Game& before = fuzz::sample();
    fuzz::write_file("sp_stand.dat", data, size);
    if (state::load_saved_game() != state::LoadResult::Loaded) {
        FUZZ_CHECK(fuzz::same_files_state(state::game, before));
        return 0;
    }
    FUZZ_CHECK(state::game.old_game);
    FUZZ_CHECK(fuzz::players_in_range(state::game));
    // What the file does not hold stays as it was.
    FUZZ_CHECK(state::game.terrain == before.terrain &&
               state::game.market.price == before.market.price);

    FUZZ_CHECK(state::save_game());
    const std::string saved = fuzz::read_file("sp_stand.dat");
    fuzz::sample_game();
    FUZZ_CHECK(state::load_saved_game() == state::LoadResult::Loaded);
    FUZZ_CHECK(state::save_game());
    FUZZ_CHECK(fuzz::read_file("sp_stand.dat") == saved);
    return 0;
}
