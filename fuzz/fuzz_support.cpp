/*
 * Gives each fuzz run a clean place on disk and a known game in memory. A Run changes into one
 * directory per process, empties it and installs its headless platform, and its destructor undoes
 * both. File names in the helpers are relative, so they reach that directory only while a Run
 * lives. The game itself is the global state::game, which fresh_game() and sample_game() overwrite
 * and the comparison functions only read.
 */
#include "fuzz_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "dialogs/dialog_events.h"
#include "state/map.h"
#include "state/player_table.h"
#include "state/random.h"
#include "ui/events.h"
#include "ui/services.h"

namespace fuzz {

namespace {
std::string private_dir;

// Runs at process exit, where an exception would terminate the program, hence the error code.
void remove_private_dir() {
    std::error_code ec;
    if (!private_dir.empty()) std::filesystem::remove_all(private_dir, ec);
}

const std::string& working_dir() {
    if (private_dir.empty()) {
        // mkdtemp replaces the six X in place, so the array must be writable. The exit handler is
        // registered once, since later calls find private_dir set.
        char name[] = "/tmp/brontal-fuzz-XXXXXX";
        if (!::mkdtemp(name)) {
            std::perror("mkdtemp");
            std::abort();
        }
        private_dir = name;
        std::atexit(remove_private_dir);
    }
    return private_dir;
}

int start_dir = -1;
}  // namespace

void fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, what);
    std::fflush(stderr);
    // abort() skips the exit handlers, so the directory with the failing run's files stays on
    // disk.
    std::abort();
}

Run::Run() {
    // Must come before the first chdir below. Later runs reuse the descriptor.
    if (start_dir < 0) start_dir = ::open(".", O_RDONLY | O_DIRECTORY);
    const std::string& dir = working_dir();
    std::error_code ec;
    // Files left by the previous input would otherwise change what this one does.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        std::filesystem::remove_all(entry.path(), ec);
    if (::chdir(dir.c_str()) != 0) std::abort();
    platform_.record_ops = false;
    ui::set_services(&platform_);
    ui::install_event_receiver(dialogs::HandleDialogEvent);
}

Run::~Run() {
    // platform_ is destroyed after this body, so the global pointer to it has to go first.
    ui::set_services(nullptr);
    if (start_dir >= 0 && ::fchdir(start_dir) != 0) std::abort();
}

void write_file(const std::string& name, const uint8_t* data, size_t size) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

std::string read_file(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    // A file that could not be opened yields end of stream at once, so a missing file and an empty
    // one both give "".
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void fresh_game() {
    state::game = state::Game{};
    state::clear_random_script();
    state::seed_random(1);
    state::fill_fixed_positions();
}

namespace {
// Builds the sample in state::game itself and returns a copy, so whatever game was in memory is
// lost.
state::Game make_sample() {
    using namespace state;
    fresh_game();
    for (auto& column : game.terrain) column.fill(3);
    add_row();
    add_row();
    write_text(1, kName, "Anna");
    write_text(2, kName, "Computer Bernd");
    game.players.current = 2;
    game.mines[1] = {100, 120, "Gruß, von Anna", ""};
    game.fog[1] = {300, 200, 4};
    game.depots[1] = {400, 260};
    game.impacts[1] = {520, 340};
    game.last_impact = 1;
    game.wind = {7, 225, "SW"};
    game.shots_this_turn = 1;
    game.settings[2] = "2";
    game.settings[10] = "2";
    return game;
}
}  // namespace

const state::Game& sample() {
    // Built on the first call only, which is also the only one that overwrites state::game.
    static const state::Game kept = make_sample();
    return kept;
}

void sample_game() {
    state::game = sample();
    state::clear_random_script();
    // Seeds again after the copy, so the first run and later ones start with the same random
    // source.
    state::seed_random(1);
}

bool same_files_state(const state::Game& a, const state::Game& b) {
    auto same_point = [](const state::Point& p, const state::Point& q) {
        return p.x == q.x && p.y == q.y;
    };
    if (a.players.count != b.players.count || a.players.current != b.players.current ||
        a.players.cells != b.players.cells || a.terrain != b.terrain)
        return false;
    for (size_t k = 0; k < a.summits.size(); ++k)
        if (!same_point(a.summits[k], b.summits[k])) return false;
    for (size_t k = 0; k < a.starts.size(); ++k)
        if (a.starts[k].x != b.starts[k].x || a.starts[k].y != b.starts[k].y ||
            a.starts[k].taken != b.starts[k].taken)
            return false;
    for (size_t k = 0; k < a.depots.size(); ++k)
        if (!same_point(a.depots[k], b.depots[k])) return false;
    for (size_t k = 0; k < a.impacts.size(); ++k)
        if (!same_point(a.impacts[k], b.impacts[k])) return false;
    for (size_t k = 0; k < a.mines.size(); ++k) {
        const state::Mine &m = a.mines[k], &n = b.mines[k];
        if (m.x != n.x || m.y != n.y || m.greeting != n.greeting || m.text2 != n.text2)
            return false;
    }
    for (size_t k = 0; k < a.fog.size(); ++k) {
        const state::FogCloud &f = a.fog[k], &g = b.fog[k];
        if (f.x != g.x || f.y != g.y || f.rounds != g.rounds) return false;
    }
    return a.last_impact == b.last_impact && a.wind.strength == b.wind.strength &&
           a.wind.direction == b.wind.direction && a.wind.label == b.wind.label &&
           a.shots_this_turn == b.shots_this_turn && a.moves_this_turn == b.moves_this_turn &&
           a.old_game == b.old_game && a.settings == b.settings;
}

bool players_in_range(const state::Game& g) {
    const int n = g.players.count;
    // With a count of 2, a current player of 1 to 3 passes and 4 fails; with no players, current
    // is not looked at.
    if (n < 0 || n > state::kMaxPlayers) return false;
    // One above the count when the last row left during its turn.
    return n == 0 || (g.players.current >= 1 && g.players.current <= n + 1);
}

}  // namespace fuzz
