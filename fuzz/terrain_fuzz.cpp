// The terrain file "felder.dat": any bytes give a grid the rest of the game can use.
#include <cmath>

#include "fuzz_support.h"
#include "state/game.h"
#include "state/map.h"
#include "state/random.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Run run;
    fuzz::sample_game();
    const state::Game& before = fuzz::sample();
    fuzz::write_file("felder.dat", data, size);
    state::read_terrain_file();

    // Only the grid changes.
    state::Game compare = state::game;
    compare.terrain = before.terrain;
    FUZZ_CHECK(fuzz::same_files_state(compare, before));

    // The first depots find a place on any grid, and every point of the map classifies.
    state::place_first_depots();
    for (int k = 1; k <= 5; ++k) {
        const state::Point& d = state::game.depots[k];
        FUZZ_CHECK(d.x >= 40 && d.x <= 1160 && d.y >= 40 && d.y <= 760);
    }
    for (int x = 0; x <= 1200; x += 150)
        for (int y = 0; y <= 800; y += 100) {
            state::classify_point(x, y);
            FUZZ_CHECK(std::isfinite(state::game.height));
        }
    return 0;
}
