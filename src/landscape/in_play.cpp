#include "landscape/in_play.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <fstream>
#include <iterator>
#include <memory>

#include "landscape/battlefield.h"
#include "state/battlefield.h"
#include "state/game.h"
#include "state/map.h"

namespace landscape {

using state::game;

namespace {

// The battlefield generated last, kept while its pictures are wanted: the set-up's preview,
// then the main window's tiles.
struct Generated {
    int64_t number = state::kBrontal;
    std::unique_ptr<Battlefield> field;
};
Generated generated;

const Battlefield& generate(int64_t number) {
    if (!generated.field || generated.number != number) {
        generated.field =
            std::make_unique<Battlefield>(generate_battlefield(static_cast<uint32_t>(number)));
        generated.number = number;
    }
    return *generated.field;
}

std::string file_bytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// Called by the set-up, by "Altes Spiel", and where a journal or another computer names the
// game's battlefield.
void use_battlefield(int64_t battlefield) {
    game.battlefield = battlefield;
    if (battlefield == state::kBrontal) {
        game.terrain = {};
        state::read_terrain_file();
        return;
    }
    install_terrain(generate(battlefield).grid);
}

state::LoadResult resume_saved_game() {
    const int64_t before = game.battlefield;
    const state::LoadResult r = state::load_saved_game();
    if (r == state::LoadResult::Loaded && game.battlefield != before)
        use_battlefield(game.battlefield);
    return r;
}

const std::string& battlefield_picture(int n) {
    static const std::string none;
    if (game.battlefield == state::kBrontal || n < 1 || n > 17) return none;
    return generate(game.battlefield).tiles[size_t(n - 1)];
}

std::string battlefield_overview(int64_t battlefield) {
    return battlefield == state::kBrontal ? std::string() : generate(battlefield).tiles[16];
}

void forget_battlefield_pictures() {
    generated = {};
#ifdef __GLIBC__
    // The generator's many middle-sized blocks would otherwise stay with the process.
    malloc_trim(0);
#endif
}

uint64_t battlefield_check_of(int64_t battlefield) {
    if (battlefield != state::kBrontal) return battlefield_check(generate(battlefield));
    // Brontal's files do not change while the game runs.
    static uint64_t brontal = 0;
    static bool known = false;
    if (!known) {
        auto b = std::make_unique<Battlefield>();
        const auto kept = game.terrain;
        game.terrain = {};
        state::read_terrain_file();
        b->grid = game.terrain;
        game.terrain = kept;
        for (int n = 1; n <= 17; ++n)
            b->tiles[size_t(n - 1)] = file_bytes("karte" + std::to_string(n) + ".bmp");
        brontal = battlefield_check(*b);
        known = true;
    }
    return brontal;
}

}  // namespace landscape
