#include "state/battlefield.h"

#include <fstream>
#include <iterator>
#include <memory>

#include "landscape/landscape.h"
#include "state/game.h"
#include "state/map.h"
#include "state/text_file.h"

namespace state {

namespace {

// The battlefield generated last, kept while its pictures are wanted: the set-up's preview,
// then the main window's tiles.
struct Generated {
    int64_t number = kBrontal;
    std::unique_ptr<landscape::Battlefield> field;
};
Generated generated;

const landscape::Battlefield& generate(int64_t number) {
    if (!generated.field || generated.number != number) {
        generated.field = std::make_unique<landscape::Battlefield>(
            landscape::generate_battlefield(static_cast<uint32_t>(number)));
        generated.number = number;
    }
    return *generated.field;
}

std::string file_bytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint64_t text_check(const std::string& text) {
    uint64_t h = 0xCBF29CE484222325ull;
    for (unsigned char c : text) h = (h ^ c) * 0x100000001B3ull;
    return h;
}

std::string hex(uint64_t v) {
    static const char digits[] = "0123456789abcdef";
    std::string s(16, '0');
    for (int k = 15; k >= 0; --k, v >>= 4) s[size_t(k)] = digits[v & 15];
    return s;
}

}  // namespace

std::string battlefield_text(int64_t battlefield) {
    return battlefield == kBrontal ? "Brontal" : std::to_string(battlefield);
}

bool battlefield_from_text(const std::string& text, int64_t& battlefield) {
    if (text == "Brontal") {
        battlefield = kBrontal;
        return true;
    }
    if (text.empty() || text.size() > 10) return false;
    int64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v > kLargestBattlefield) return false;
    battlefield = v;
    return true;
}

// Called by the set-up, by "Altes Spiel", and where a journal or another computer names the
// game's battlefield.
void use_battlefield(int64_t battlefield) {
    game.battlefield = battlefield;
    if (battlefield == kBrontal) {
        game.terrain = {};
        read_terrain_file();
        return;
    }
    const landscape::Battlefield& b = generate(battlefield);
    for (int i = 0; i <= 60; ++i)
        for (int j = 0; j <= 40; ++j) game.terrain[i][j] = i && j ? b.levels[i][j] : 0;
}

const std::string& battlefield_picture(int n) {
    static const std::string none;
    if (game.battlefield == kBrontal || n < 1 || n > 17) return none;
    return generate(game.battlefield).tiles[size_t(n)];
}

std::string battlefield_overview(int64_t battlefield) {
    return battlefield == kBrontal ? std::string() : generate(battlefield).tiles[17];
}

void forget_battlefield_pictures() {
    generated = {};
}

uint64_t battlefield_check(int64_t battlefield) {
    if (battlefield != kBrontal) return landscape::battlefield_check(generate(battlefield));
    // Brontal's files do not change while the game runs.
    static uint64_t brontal = 0;
    static bool known = false;
    if (!known) {
        auto b = std::make_unique<landscape::Battlefield>();
        const auto kept = game.terrain;
        game.terrain = {};
        read_terrain_file();
        for (int i = 1; i <= 60; ++i)
            for (int j = 1; j <= 40; ++j) b->levels[i][j] = game.terrain[i][j];
        game.terrain = kept;
        for (int n = 1; n <= 17; ++n)
            b->tiles[size_t(n)] = file_bytes("karte" + std::to_string(n) + ".bmp");
        brontal = landscape::battlefield_check(*b);
        known = true;
    }
    return brontal;
}

std::string battlefield_note(const std::string& saved_text) {
    return battlefield_text(game.battlefield) + "\r\n" + hex(text_check(saved_text)) + "\r\n";
}

int64_t battlefield_of_note(const std::string& note, const std::string& saved_text) {
    TextReader in = TextReader::of_text(note);
    int64_t battlefield = kBrontal;
    const std::string name = in.read_line();
    const std::string check = in.read_line();
    if (in.overlong() || check != hex(text_check(saved_text)) ||
        !battlefield_from_text(name, battlefield))
        return kBrontal;
    return battlefield;
}

}  // namespace state
