/*
 * Packs the whole game state into one string of bytes, unpacks it and puts it into the game.
 * state_bytes and read_state must walk the fields in the same order: random words, saved game,
 * extra lines, with a length or count before each part that varies in size. Unpacking only fills a
 * GameState; the game itself changes in apply_state.
 */
#include "network/state_blob.h"

#include "journal/start_state.h"

namespace network {

namespace {

// Highest byte first on every machine: 258 goes out as 0, 0, 1, 2.
void put32(std::string& s, uint32_t v) {
    for (int k = 3; k >= 0; --k) s += static_cast<char>((v >> (8 * k)) & 0xff);
}

bool get32(const std::string& s, size_t& at, uint32_t& v) {
    if (s.size() - at < 4) return false;
    v = 0;
    for (int k = 0; k < 4; ++k) v = v << 8 | static_cast<unsigned char>(s[at++]);
    return true;
}

bool get_text(const std::string& s, size_t& at, std::string& t) {
    uint32_t n;
    // n is compared with the bytes left, since at + n could wrap where size_t has 32 bits.
    if (!get32(s, at, n) || n > s.size() - at) return false;
    t = s.substr(at, n);
    at += n;
    return true;
}

constexpr uint32_t kMaxExtraLines = 100000;

}  // namespace

GameState current_state() {
    return {journal::take_start_state(), state::random_state()};
}

std::string state_bytes(const GameState& g) {
    std::string s;
    for (uint64_t w : g.random) {
        put32(s, uint32_t(w >> 32));
        put32(s, uint32_t(w));
    }
    put32(s, uint32_t(g.start.saved_game.size()));
    s += g.start.saved_game;
    put32(s, uint32_t(g.start.extra.size()));
    for (const std::string& line : g.start.extra) {
        put32(s, uint32_t(line.size()));
        s += line;
    }
    return s;
}

bool read_state(const std::string& bytes, GameState& out) {
    GameState g;
    size_t at = 0;
    for (uint64_t& w : g.random) {
        uint32_t hi, lo;
        if (!get32(bytes, at, hi) || !get32(bytes, at, lo)) return false;
        w = uint64_t(hi) << 32 | lo;
    }
    uint32_t lines;
    if (!get_text(bytes, at, g.start.saved_game) || !get32(bytes, at, lines) ||
        lines > kMaxExtraLines)
        return false;
    for (uint32_t k = 0; k < lines; ++k) {
        std::string line;
        if (!get_text(bytes, at, line) || line.find('\n') != std::string::npos) return false;
        g.start.extra.push_back(std::move(line));
    }
    // Bytes left over make the state invalid too; out keeps its old value on every failure.
    if (at != bytes.size()) return false;
    out = std::move(g);
    return true;
}

bool apply_state(const GameState& s, std::string& reason) {
    // The random source first: a state it refuses leaves the game as it was.
    const state::RandomState was = state::random_state();
    if (!state::set_random_state(s.random)) {
        reason = "Der Spielstand des Gastgebers ist beschädigt.";
        return false;
    }
    if (!journal::apply_start_state(s.start, reason)) {
        // The random source is already the new one here, so it goes back for all or nothing.
        state::set_random_state(was);
        return false;
    }
    return true;
}

}  // namespace network
