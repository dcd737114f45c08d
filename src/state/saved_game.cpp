#include "state/saved_game.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "state/battlefield.h"
#include "state/game.h"
#include "state/numbers.h"
#include "state/player_table.h"
#include "state/random.h"
#include "state/text_file.h"

namespace state {

namespace {

constexpr int kLinesPerPlayer = 50;
// Everything after the players: the end mark, fog, depots, mines, impact marks, current
// player, wind strength, direction and label, shots this turn, start positions.
constexpr int kLinesAfterPlayers = 1 + 300 + 20 + 4000 + 40 + 1 + 1 + 1 + 1 + 1 + 50;

// The whole text is a number as the game writes them: sign, digits, point, exponent.
bool is_number_text(const std::string& s) {
    size_t i = 0;
    const size_t n = s.size();
    if (i < n && (s[i] == '-' || s[i] == '+')) ++i;
    bool digits = false;
    while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, digits = true;
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, digits = true;
    }
    if (!digits) return false;
    if (i < n && (s[i] == 'E' || s[i] == 'e')) {
        ++i;
        if (i < n && (s[i] == '-' || s[i] == '+')) ++i;
        const size_t start = i;
        while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
        if (i == start) return false;
    }
    return i == n;
}

bool on_grid(double v, double high) {
    return v >= 0 && v <= high && std::fmod(v, 20) == 0;
}

// The player cells that hold text, or numbers the game never reads back.
bool is_text_column(int c) {
    return c == kName || c == kSummitMarks || c == kSpare8;
}

// Whether a row read from the file is one the game can play on: numbers where numbers belong
// and the cells used as positions or picture numbers within their ranges.
bool sound_row(const std::array<std::string, kColumns + 1>& row) {
    for (int c = 1; c <= kColumns; ++c)
        if (!is_text_column(c) && !row[c].empty() && !is_number_text(row[c])) return false;
    // A longer name than the names dialog takes would give a mine's greeting a line longer
    // than the game reads back.
    if (characters(row[kName]) > kLongestName) return false;
    const std::string& marks = row[kSummitMarks];
    if (marks.size() != 5 || marks.find_first_not_of("-X") != std::string::npos) return false;
    const auto number = [&](int c) { return text_to_number(row[c]); };
    const double group = number(kGroup);
    if (!row[kGroup].empty() && !(group >= 1 && group <= 4 && group == std::trunc(group)))
        return false;
    const double picture = number(kTankPicture);
    if (!(picture >= 1 && picture <= 20 && picture == std::trunc(picture))) return false;
    return on_grid(number(kTankX), 1180) && on_grid(number(kTankY), 780) &&
           on_grid(number(kHomeX), 1180) && on_grid(number(kHomeY), 780);
}

// Everything the file holds, read and checked before any of it reaches the game.
struct SavedGame {
    PlayerTable players;
    std::array<FogCloud, 101> fog{};
    std::array<Point, 11> depots{};
    std::array<Mine, 1001> mines{};
    std::array<Point, 21> impacts{};
    Wind wind;
    int shots = 0;
    std::array<double, 51> taken{};
};

// Reads a saved game value by value as the game wrote it: text lines whole, numbers as fields.
// A value that should be a number and is not marks the whole file as damaged.
class ValueReader {
  public:
    explicit ValueReader(TextReader& in) : in_(in) {}
    std::string text() { return in_.read_line(); }
    std::string field() { return in_.read_field(); }
    double number() {
        const std::string s = in_.read_field();
        const double v = text_to_number(s);
        if (!is_number_text(s) || !std::isfinite(v)) sound_ = false;
        return sound_ ? v : 0;
    }
    bool sound() const { return sound_; }

  private:
    TextReader& in_;
    bool sound_ = true;
};

bool whole_in(double v, double low, double high) {
    return v >= low && v <= high && v == std::trunc(v);
}

// The file's content, or false when it is not a saved game of this game.
bool read_saved_game(TextReader& in, SavedGame& s) {
    if (!in.opened() || in.overlong()) return false;
    const long extra = static_cast<long>(in.line_count()) - kLinesAfterPlayers;
    if (extra < kLinesPerPlayer || extra % kLinesPerPlayer != 0) return false;
    const int count = static_cast<int>(extra / kLinesPerPlayer);
    if (count > kMaxPlayers) return false;

    ValueReader file(in);
    // A player may well be named "-1": the count comes from the length of the file.
    s.players.count = count;
    for (int p = 1; p <= count; ++p) {
        for (int c = 1; c <= kColumns; ++c) s.players.cells[p][c] = file.text();
        if (!sound_row(s.players.cells[p])) return false;
    }
    if (file.text() != "-1") return false;
    for (int i = 1; i <= 100; ++i) {
        s.fog[i].x = file.number();
        s.fog[i].y = file.number();
        s.fog[i].rounds = file.number();
    }
    for (int i = 1; i <= 10; ++i) {
        s.depots[i].x = file.number();
        s.depots[i].y = file.number();
    }
    for (int i = 1; i <= 1000; ++i) {
        s.mines[i].x = file.number();
        s.mines[i].greeting = file.text();
        s.mines[i].y = file.number();
        s.mines[i].text2 = file.text();
    }
    for (int i = 1; i <= 20; ++i) {
        s.impacts[i].x = file.number();
        s.impacts[i].y = file.number();
    }
    const double current = file.number();
    s.wind.strength = file.number();
    s.wind.direction = file.number();
    s.wind.label = file.field();
    const double shots = file.number();
    for (int i = 1; i <= 50; ++i) s.taken[i] = file.number();
    // Every value read, and nothing left over. The current player may be one above the count:
    // the last row left the game during its turn, which then ends once the game goes on.
    if (!file.sound() || !in.eof() || !whole_in(current, 1, count + 1) || !whole_in(shots, 0, 1e6))
        return false;
    s.players.current = static_cast<int>(current);
    s.shots = static_cast<int>(shots);
    return true;
}

// The twelve blocks of the saved game in the order of the file, as text lines and numbers: the
// file and the check value of a turn end walk the same list.
template <class Out>
void walk_saved_blocks(Out& out) {
    const PlayerTable& t = game.players;
    for (int p = 1; p <= t.count && p <= kMaxPlayers; ++p)
        for (int c = 1; c <= kColumns; ++c) out.text(t.cells[p][c]);
    out.end_of_players();
    for (int i = 1; i <= 100; ++i) {
        out.number(game.fog[i].x);
        out.number(game.fog[i].y);
        out.number(game.fog[i].rounds);
    }
    for (int i = 1; i <= 10; ++i) {
        out.number(game.depots[i].x);
        out.number(game.depots[i].y);
    }
    for (int i = 1; i <= 1000; ++i) {
        out.number(game.mines[i].x);
        out.text(game.mines[i].greeting);
        out.number(game.mines[i].y);
        out.text(game.mines[i].text2);
    }
    for (int i = 1; i <= 20; ++i) {
        out.number(game.impacts[i].x);
        out.number(game.impacts[i].y);
    }
    out.number(t.current);
    out.number(game.wind.strength);
    out.number(game.wind.direction);
    out.text(game.wind.label);
    out.number(game.shots_this_turn);
    for (int i = 1; i <= 50; ++i) out.number(game.starts[i].taken);
}

// The saved game as "Spiel speichern" writes it.
TextWriter saved_game_lines() {
    struct Lines {
        TextWriter out;
        void text(const std::string& s) { out.write_line(s); }
        void number(double v) { out.write_number(v); }
        void end_of_players() { out.write_line("-1"); }
    } lines;
    walk_saved_blocks(lines);
    return lines.out;
}

LoadResult take_saved_game(TextReader& in) {
    const auto file = std::make_unique<SavedGame>();  // large: kept off the stack
    SavedGame& s = *file;
    if (!read_saved_game(in, s)) return LoadResult::Damaged;
    game.old_game = true;
    for (int p = 1; p <= s.players.count; ++p) game.players.cells[p] = s.players.cells[p];
    game.players.count = s.players.count;
    game.players.current = s.players.current;
    game.fog = s.fog;
    game.depots = s.depots;
    game.mines = s.mines;
    game.impacts = s.impacts;
    game.wind.strength = s.wind.strength;
    game.wind.direction = s.wind.direction;
    game.wind.label = s.wind.label;
    game.shots_this_turn = s.shots;
    for (int i = 1; i <= 50; ++i) game.starts[i].taken = s.taken[i];
    return LoadResult::Loaded;
}

// A 64-bit check value over the values in file order, a word at a time (FNV's prime, with a
// final mix). A number counts by its value (0 and -0 alike); a text by its length and its
// bytes, so neighbouring texts cannot trade characters.
class CheckValue {
  public:
    void word(uint64_t w) { h_ = (h_ ^ w) * 0x100000001B3ull ^ (h_ >> 29); }
    void number(double v) {
        if (v == 0) v = 0;
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        word(bits);
    }
    void text(const std::string& s) {
        word(s.size());
        size_t i = 0;
        for (; i + 8 <= s.size(); i += 8) {
            uint64_t w;
            std::memcpy(&w, s.data() + i, 8);
            word(w);
        }
        if (i < s.size()) {
            uint64_t w = 0;
            std::memcpy(&w, s.data() + i, s.size() - i);
            word(w);
        }
    }
    uint64_t value() const {
        uint64_t z = h_;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // The player block's end line holds nothing of the game.
    void end_of_players() {}

  private:
    uint64_t h_ = 0xCBF29CE484222325ull;
};

}  // namespace

// Called by "Spiel speichern" in the options dialog.
bool save_game() {
    return saved_game_lines().commit(kSaveFile);
}

std::string saved_game_text() {
    return saved_game_lines().text();
}

// Called by "Altes Spiel" on the title screen.
LoadResult load_saved_game() {
    if (!file_exists(kSaveFile)) return LoadResult::Missing;
    TextReader in(kSaveFile);
    const std::string text = in.text();
    const LoadResult result = take_saved_game(in);
    if (result != LoadResult::Loaded) return result;
    // The battlefield the game was saved on; without its note, Brontal.
    game.battlefield = battlefield_of_note(TextReader(kBattlefieldNoteFile, 4096).text(), text);
    return result;
}

LoadResult load_saved_game_text(std::string text) {
    TextReader in = TextReader::of_text(std::move(text));
    return take_saved_game(in);
}

uint64_t game_check_value() {
    CheckValue c;
    c.word(static_cast<uint64_t>(game.players.count));
    walk_saved_blocks(c);
    for (uint64_t w : random_state()) c.word(w);
    return c.value();
}

}  // namespace state
