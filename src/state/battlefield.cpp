/*
 * Names a battlefield as text, reads such text back, and ties a two-line note to one exact saved
 * game. The note's second line is a checksum of the saved text; reading recomputes it and accepts
 * the first line only when both agree. Otherwise the answer is kBrontal.
 */
#include "state/battlefield.h"

#include "state/game.h"
#include "state/text_file.h"

namespace state {

namespace {

// 64-bit FNV-1a: xor, then multiply. Another order or constant would make notes already written
// stop matching.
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
    // Ten digits are enough for 4294967295 and keep v below 10^10, so int64_t cannot overflow
    // before the range check.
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
