#include "journal/start_state.h"

#include <array>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "landscape/in_play.h"
#include "state/battlefield.h"
#include "state/game.h"
#include "state/numbers.h"
#include "state/saved_game.h"

namespace journal {

using state::game;

namespace {

std::string hex_double(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return hex64(bits);
}

// Takes exactly 16 digits with letters in lower case: 3ff0000000000000 gives 1.0. Infinities and
// NaN are refused, but by then v already holds them, so a caller must not use v after false.
bool read_hex_double(const std::string& s, double& v) {
    if (s.size() != 16) return false;
    uint64_t bits = 0;
    for (char c : s) {
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (d < 0) return false;
        bits = bits << 4 | uint64_t(d);
    }
    std::memcpy(&v, &bits, sizeof v);
    return std::isfinite(v);
}

// The limit of 10 characters, sign included, keeps r far inside long long, so the range test sees
// the true value. A lone minus sign is refused, and v stays as it was on failure.
bool read_int(const std::string& s, int low, int high, int& v) {
    if (s.empty() || s.size() > 10) return false;
    long long r = 0;
    size_t i = s[0] == '-' ? 1 : 0;
    if (i == s.size()) return false;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        r = r * 10 + (s[i] - '0');
    }
    if (s[0] == '-') r = -r;
    if (r < low || r > high) return false;
    v = static_cast<int>(r);
    return true;
}

// Cuts at each single blank, so two blanks in a row give an empty word and a blank at the end
// gives an empty last one. Even an empty line gives one word, which is why w[0] can be read
// without a test.
std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> w;
    size_t i = 0;
    for (;;) {
        const size_t end = line.find(' ', i);
        w.push_back(line.substr(i, end == std::string::npos ? std::string::npos : end - i));
        if (end == std::string::npos) return w;
        i = end + 1;
    }
}

// The line's key and the rest, which may hold blanks (a name, a settings line).
bool key_rest(const std::string& line, const char* key, std::string& rest) {
    const size_t n = std::strlen(key);
    if (line.size() < n + 1 || line.compare(0, n, key) != 0 || line[n] != ' ') return false;
    rest = line.substr(n + 1);
    return true;
}

constexpr int kTargets =
    static_cast<int>(std::tuple_size_v<decltype(state::Game{}.computer_targets)>);

// The numbers of the saved game that are not whole: the file keeps 15 digits of them, the
// journal the whole value. Visits each in file order with its index.
template <class Visit>
void each_number(Visit visit) {
    // The count k is the number written in the x lines, so the order of these loops is part of the
    // journal's format. Fog takes 0 to 299, depots begin at 300, mines at 320, impacts at 2320,
    // the wind at 2360 and the starts at 2362.
    int k = 0;
    for (int i = 1; i <= 100; ++i) {
        visit(k++, game.fog[i].x);
        visit(k++, game.fog[i].y);
        visit(k++, game.fog[i].rounds);
    }
    for (int i = 1; i <= 10; ++i) {
        visit(k++, game.depots[i].x);
        visit(k++, game.depots[i].y);
    }
    for (int i = 1; i <= 1000; ++i) {
        visit(k++, game.mines[i].x);
        visit(k++, game.mines[i].y);
    }
    for (int i = 1; i <= 20; ++i) {
        visit(k++, game.impacts[i].x);
        visit(k++, game.impacts[i].y);
    }
    visit(k++, game.wind.strength);
    visit(k++, game.wind.direction);
    for (int i = 1; i <= 50; ++i) visit(k++, game.starts[i].taken);
}
// Must equal the number of visits in each_number, here 2412; apply_start_state takes indices up to
// 2411.
constexpr int kNumbers = 300 + 20 + 2000 + 40 + 2 + 50;

// Compares bits because == calls 0 and -0 equal and a NaN unequal to itself.
bool same_bits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The lines of the extra part that every start state has: nine of the game's counters, the
// settings and the high-score list. Exact numbers and computers' aims may follow them.
constexpr size_t kFixed = 9 + 20 + 50;

// What the extra lines say, read whole before any of it goes into the game.
struct Extra {
    state::Market market;
    double trend = 0;
    decltype(state::Game::computer_targets) targets{};
    int impact = 0, moves = 0, settings_count = 0;
    int flags[4] = {};
    double order = 0;
    int hp = 1, vp = 1;
    std::array<std::string, 21> settings{};
    std::array<state::Game::HighScore, 51> scores{};
    std::vector<std::pair<int, double>> exact;
    decltype(state::Game::computer_aims) aims{};
};

// "market", "trend" and "targets": the market's prices, the wind's trend, the computers' targets.
bool read_market_wind_targets(const std::vector<std::string>& x, Extra& e) {
    std::vector<std::string> w = split(x[0]);
    if (w.size() != 14 || w[0] != "market") return false;
    for (int k = 1; k <= 6; ++k)
        if (!read_hex_double(w[k], e.market.price[k]) ||
            !read_hex_double(w[6 + k], e.market.largest[k]))
            return false;
    if (!read_hex_double(w[13], e.market.fee)) return false;
    w = split(x[1]);
    if (w.size() != 2 || w[0] != "trend" || !read_hex_double(w[1], e.trend)) return false;
    w = split(x[2]);
    if (static_cast<int>(w.size()) != kTargets + 1 || w[0] != "targets") return false;
    for (int i = 0; i < kTargets; ++i)
        if (!read_int(w[i + 1], 0, 5, e.targets[i])) return false;
    return true;
}

// "impact", "moves", "flags", "order", "settings" and "view": the turn's counters.
bool read_counters(const std::vector<std::string>& x, Extra& e) {
    std::vector<std::string> w = split(x[3]);
    if (w.size() != 2 || w[0] != "impact" || !read_int(w[1], 0, 20, e.impact)) return false;
    w = split(x[4]);
    if (w.size() != 2 || w[0] != "moves" || !read_int(w[1], 0, 1000000, e.moves)) return false;
    w = split(x[5]);
    if (w.size() != 5 || w[0] != "flags") return false;
    for (int i = 0; i < 4; ++i)
        if (!read_int(w[i + 1], 0, 1, e.flags[i])) return false;
    w = split(x[6]);
    if (w.size() != 2 || w[0] != "order" || !read_hex_double(w[1], e.order)) return false;
    w = split(x[7]);
    if (w.size() != 2 || w[0] != "settings" || !read_int(w[1], 0, 20, e.settings_count))
        return false;
    w = split(x[8]);
    return w.size() == 3 && w[0] == "view" && read_int(w[1], 1, 4, e.hp) &&
           read_int(w[2], 1, 4, e.vp);
}

// "s" lines, the 20 settings lines, and "h" lines, the 50 ranks of the high-score list.
bool read_lists(const std::vector<std::string>& x, Extra& e) {
    for (int i = 1; i <= 20; ++i)
        if (!key_rest(x[8 + i], "s", e.settings[i])) return false;
    for (int i = 1; i <= 50; ++i) {
        std::string rest;
        if (!key_rest(x[28 + i], "h", rest) || rest.size() < 17 || rest[16] != ' ' ||
            !read_hex_double(rest.substr(0, 16), e.scores[i].points))
            return false;
        e.scores[i].name = rest.substr(17);
    }
    return true;
}

// aim ROW SHOTS X Y NAME: what a computer that fights remembers of its last shot. The name is
// the rest of the line and may hold blanks.
bool read_aim(const std::string& line, const std::vector<std::string>& w, Extra& e) {
    int row = 0;
    if (w.size() < 6 || !read_int(w[1], 0, kTargets - 1, row)) return false;
    state::Game::ComputerAim& a = e.aims[row];
    if (!read_int(w[2], 0, 1000000, a.shots) || !read_hex_double(w[3], a.x) ||
        !read_hex_double(w[4], a.y))
        return false;
    const size_t name_at = 4 + w[1].size() + w[2].size() + w[3].size() + w[4].size() + 4;
    a.target = line.substr(name_at);
    return true;
}

// The lines after the fixed ones: "aim" lines and "x INDEX VALUE", a number the saved game
// keeps with fewer digits than it has.
bool read_exact_and_aims(const std::vector<std::string>& x, Extra& e) {
    for (size_t i = kFixed; i < x.size(); ++i) {
        const std::vector<std::string> w = split(x[i]);
        if (!w.empty() && w[0] == "aim") {
            if (!read_aim(x[i], w, e)) return false;
            continue;
        }
        std::pair<int, double> exact;
        if (w.size() != 3 || w[0] != "x" || !read_int(w[1], 0, kNumbers - 1, exact.first) ||
            !read_hex_double(w[2], exact.second))
            return false;
        e.exact.push_back(exact);
    }
    return true;
}

// Puts what the extra lines said into the game, over the saved game's tables.
void put_extra(const Extra& e) {
    for (const std::pair<int, double>& exact : e.exact)
        each_number([&](int at, double& number) {
            if (at == exact.first) number = exact.second;
        });
    game.market = e.market;
    game.wind.trend = e.trend;
    game.computer_targets = e.targets;
    game.computer_aims = e.aims;
    game.last_impact = e.impact;
    game.moves_this_turn = e.moves;
    game.computer_turn = e.flags[0];
    game.overview_shown = e.flags[1];
    game.sound_available = e.flags[2];
    game.old_game = e.flags[3];
    game.order_total = e.order;
    game.settings_count = e.settings_count;
    game.settings = e.settings;
    game.high_scores = e.scores;
    game.view.hp = e.hp;
    game.view.vp = e.vp;
}

}  // namespace

uint64_t terrain_check() {
    uint64_t h = 0xCBF29CE484222325ull;
    for (const auto& column : game.terrain)
        for (int16_t level : column) {
            // The bytes are taken by value, low one first, so the result does not depend on the
            // machine's byte order. The cast to uint16_t keeps a negative level to 16 bits: -1
            // goes in as ff and ff.
            h = (h ^ uint64_t(uint16_t(level) & 0xff)) * 0x100000001B3ull;
            h = (h ^ uint64_t(uint16_t(level) >> 8)) * 0x100000001B3ull;
        }
    return h;
}

std::string take_battlefield(const Header& h) {
    if (h.battlefield != game.battlefield) landscape::use_battlefield(h.battlefield);
    if (h.battlefield != state::kBrontal &&
        landscape::battlefield_check_of(h.battlefield) != h.battlefield_check)
        return "Das Schlachtfeld dieses Spiels ist auf diesem Computer anders.";
    return "";
}

StartState take_start_state() {
    StartState s;
    s.saved_game = state::saved_game_text();
    std::vector<std::string>& x = s.extra;
    std::string market = "market";
    for (int k = 1; k <= 6; ++k) market += " " + hex_double(game.market.price[k]);
    for (int k = 1; k <= 6; ++k) market += " " + hex_double(game.market.largest[k]);
    market += " " + hex_double(game.market.fee);
    // From here on the position of a line counts: apply_start_state expects market at 0, view at
    // 8, the settings at 9 to 28 and the high scores at 29 to 78. Only the x and aim lines after
    // them vary in number.
    x.push_back(market);
    x.push_back("trend " + hex_double(game.wind.trend));
    std::string targets = "targets";
    for (int t : game.computer_targets) targets += " " + std::to_string(t);
    x.push_back(targets);
    x.push_back("impact " + std::to_string(game.last_impact));
    x.push_back("moves " + std::to_string(game.moves_this_turn));
    x.push_back("flags " + std::to_string(int(game.computer_turn)) + " " +
                std::to_string(int(game.overview_shown)) + " " +
                std::to_string(int(game.sound_available)) + " " +
                std::to_string(int(game.old_game)));
    x.push_back("order " + hex_double(game.order_total));
    x.push_back("settings " + std::to_string(game.settings_count));
    // The view's pages: whether the battlefield scrolls when it opens depends on them.
    x.push_back("view " + std::to_string(game.view.hp) + " " + std::to_string(game.view.vp));
    for (int i = 1; i <= 20; ++i) x.push_back("s " + game.settings[i]);
    for (int i = 1; i <= 50; ++i)
        x.push_back("h " + hex_double(game.high_scores[i].points) + " " + game.high_scores[i].name);
    each_number([&](int k, double v) {
        // Only numbers the saved text cannot give back get a line. With 15 digits 0.1 survives and
        // is left out, while 0.1 + 0.2 would come back as 0.3 with other bits and is written.
        if (!same_bits(state::text_to_number(state::number_to_text(v)), v))
            x.push_back("x " + std::to_string(k) + " " + hex_double(v));
    });
    // What each computer that fights remembers of its last shot: the next one corrects it.
    for (int p = 0; p < kTargets; ++p) {
        const state::Game::ComputerAim& a = game.computer_aims[p];
        if (a.target.empty() && a.shots == 0 && a.x == 0 && a.y == 0) continue;
        x.push_back("aim " + std::to_string(p) + " " + std::to_string(a.shots) + " " +
                    hex_double(a.x) + " " + hex_double(a.y) + " " + a.target);
    }
    return s;
}

bool apply_start_state(const StartState& s, std::string& reason) {
    reason = "Der Spielstand im Protokoll ist beschädigt";
    const std::vector<std::string>& x = s.extra;
    if (x.size() < kFixed || x.size() > kFixed + kNumbers + kTargets) return false;
    Extra e;
    if (!read_market_wind_targets(x, e) || !read_counters(x, e) || !read_lists(x, e) ||
        !read_exact_and_aims(x, e))
        return false;
    // The tables last: they change the game only when they hold.
    if (state::load_saved_game_text(s.saved_game) != state::LoadResult::Loaded) return false;
    put_extra(e);
    reason.clear();
    return true;
}

}  // namespace journal
