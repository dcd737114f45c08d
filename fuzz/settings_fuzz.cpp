// The settings file "panzer.log": any file gives a player count in range and settings lines
// that write back to a file which reads and writes again to the same bytes.
#include "fuzz_support.h"
#include "state/game.h"
#include "state/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Run run;
    fuzz::sample_game();
    const state::Game& before = fuzz::sample();
    fuzz::write_file("panzer.log", data, size);
    state::read_settings_file();
    // The count is only the start-up default (the turn's player is set by setup or loading).
    FUZZ_CHECK(state::game.players.count >= 0 && state::game.players.count <= state::kMaxPlayers);
    // Beside the settings lines, at most the default player count changes.
    state::Game compare = state::game;
    compare.settings = before.settings;
    compare.players.count = before.players.count;
    FUZZ_CHECK(fuzz::same_files_state(compare, before));

    FUZZ_CHECK(state::write_settings_file());
    const std::string written = fuzz::read_file("panzer.log");
    fuzz::sample_game();
    state::read_settings_file();
    FUZZ_CHECK(state::write_settings_file());
    FUZZ_CHECK(fuzz::read_file("panzer.log") == written);
    return 0;
}
