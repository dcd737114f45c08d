// terrain_check.cpp: what every battlefield must give the rules, checked on the grid alone.
#include <algorithm>
#include <deque>

#include "landscape/battlefield.h"
#include "state/game.h"

namespace landscape {

// terrain_faults wants a level of at least 25 on each of these cells, higher than every dry cell
// up to two steps away.
const std::array<Cell, 5> kSummitCells = {{{12, 19}, {30, 12}, {34, 19}, {50, 11}, {28, 30}}};
// The order matters in one place: depot_faults floods from the first entry, (1, 1). All entries
// count as closed cells for a tank that comes from another start.
const std::array<Cell, 16> kStartCells = {{{1, 1},
                                           {60, 40},
                                           {1, 40},
                                           {60, 1},
                                           {30, 1},
                                           {1, 20},
                                           {60, 20},
                                           {30, 40},
                                           {15, 40},
                                           {45, 1},
                                           {45, 40},
                                           {15, 1},
                                           {60, 10},
                                           {1, 30},
                                           {60, 30},
                                           {1, 10}}};

namespace {

using Seen = std::array<std::array<bool, kRows + 1>, kColumns + 1>;

// Cells count from 1, so index 0 of both dimensions in a Seen table stays unused. Call this before
// indexing with a neighbour's coordinates.
bool inside(int i, int j) {
    return i >= 1 && i <= kColumns && j >= 1 && j <= kRows;
}

// Does no range check of its own: the caller must have tested the cell with inside() or taken it
// from a loop within the grid.
bool water(const Grid& g, int i, int j) {
    return g[size_t(i)][size_t(j)] == kWater;
}

std::string name(const char* what, Cell c) {
    return std::string(what) + " (" + std::to_string(c.i) + ", " + std::to_string(c.j) + ")";
}

bool is_start(Cell c) {
    return std::any_of(kStartCells.begin(), kStartCells.end(),
                       [&](Cell s) { return s.i == c.i && s.j == c.j; });
}

// The cells a tank from start s reaches by side steps over dry land, while every other start
// is some player's home, which a move may not enter.
Seen reached_from(const Grid& g, Cell s) {
    Seen seen{};
    std::deque<Cell> queue{s};
    // The start is marked by hand, since the is_start test below would refuse it. The other starts
    // stay false in the result even when a neighbouring cell is reached.
    seen[size_t(s.i)][size_t(s.j)] = true;
    while (!queue.empty()) {
        const Cell c = queue.front();
        queue.pop_front();
        const Cell next[] = {{c.i + 1, c.j}, {c.i - 1, c.j}, {c.i, c.j + 1}, {c.i, c.j - 1}};
        for (const Cell& n : next)
            if (inside(n.i, n.j) && !seen[size_t(n.i)][size_t(n.j)] && !water(g, n.i, n.j) &&
                !is_start(n)) {
                // Marking when a cell is queued, not when it is taken out, lets each cell enter
                // the queue only once.
                seen[size_t(n.i)][size_t(n.j)] = true;
                queue.push_back(n);
            }
    }
    return seen;
}

// The border cells clockwise from the top left corner, each once.
std::vector<Cell> border_ring() {
    std::vector<Cell> ring;
    // The four runs share no corner. On a grid of 4 columns and 3 rows they give 4 + 2 + 3 + 1 =
    // 10 cells.
    for (int i = 1; i <= kColumns; ++i) ring.push_back({i, 1});
    for (int j = 2; j <= kRows; ++j) ring.push_back({kColumns, j});
    for (int i = kColumns - 1; i >= 1; --i) ring.push_back({i, kRows});
    for (int j = kRows - 1; j >= 2; --j) ring.push_back({1, j});
    return ring;
}

// Water that touches the border in two separate stretches cuts the land in two: a tank steps
// only through cell sides, so water joined at a corner blocks it too.
void uncrossable_water(const Grid& g, std::vector<std::string>& faults) {
    // Number of the water body each cell belongs to; 0 means dry or not yet visited.
    std::array<std::array<int, kRows + 1>, kColumns + 1> body{};
    int bodies = 0;
    for (int i = 1; i <= kColumns; ++i)
        for (int j = 1; j <= kRows; ++j) {
            if (!water(g, i, j) || body[size_t(i)][size_t(j)]) continue;
            body[size_t(i)][size_t(j)] = ++bodies;
            std::vector<Cell> stack{{i, j}};
            while (!stack.empty()) {
                const Cell c = stack.back();
                stack.pop_back();
                // All eight neighbours join a body, unlike the four side steps in reached_from.
                // The offset (0, 0) does no harm because that cell already has its number.
                for (int di = -1; di <= 1; ++di)
                    for (int dj = -1; dj <= 1; ++dj) {
                        const int a = c.i + di, b = c.j + dj;
                        if (inside(a, b) && water(g, a, b) && !body[size_t(a)][size_t(b)]) {
                            body[size_t(a)][size_t(b)] = bodies;
                            stack.push_back({a, b});
                        }
                    }
            }
        }
    const std::vector<Cell> ring = border_ring();
    // Bodies are numbered from 1, so slot 0 stays unused in both vectors.
    std::vector<int> stretches(size_t(bodies) + 1, 0);
    std::vector<Cell> first(size_t(bodies) + 1);
    for (size_t k = 0; k < ring.size(); ++k) {
        // The ring closes on itself: for k = 0 in a ring of 10 cells the cell before is (0 + 9) %
        // 10 = 9. Without the wrap, water lying across the top left corner would count as two
        // stretches.
        const Cell c = ring[k], before = ring[(k + ring.size() - 1) % ring.size()];
        const int here = body[size_t(c.i)][size_t(c.j)];
        // A stretch is counted where it begins, at a cell whose predecessor is not of the same
        // body. A ring reading 0 1 1 0 1 gives body 1 two stretches.
        if (here && body[size_t(before.i)][size_t(before.j)] != here) {
            // Keeps the first beginning met clockwise, which is the place the message names.
            if (!stretches[size_t(here)]) first[size_t(here)] = c;
            ++stretches[size_t(here)];
        }
    }
    for (int n = 1; n <= bodies; ++n)
        if (stretches[size_t(n)] >= 2)
            faults.push_back(name("river without crossing", first[size_t(n)]));
}

}  // namespace

// Called by the generator for every battlefield it makes and by the build for "Brontal".
std::vector<std::string> terrain_faults(const Grid& g) {
    // An empty result means that every check passed. The checks go on after a fault, so one grid
    // can yield many messages.
    std::vector<std::string> faults;
    for (int i = 1; i <= kColumns; ++i)
        for (int j = 1; j <= kRows; ++j) {
            const int l = g[size_t(i)][size_t(j)];
            // kWater is let through before the range test, as it is a mark and not a level.
            if (l != kWater && (l < 0 || l > kHighest))
                faults.push_back(name("level out of range", {i, j}));
        }
    for (const Cell& s : kSummitCells) {
        const int top = g[size_t(s.i)][size_t(s.j)];
        if (top == kWater) {
            faults.push_back(name("summit in water", s));
            // The comparisons below need a real level, so a summit in water gets this one message
            // only.
            continue;
        }
        if (top < 25) faults.push_back(name("summit too low", s));
        for (int di = -2; di <= 2; ++di)
            for (int dj = -2; dj <= 2; ++dj) {
                const int i = s.i + di, j = s.j + dj;
                // An equal level is a fault too: next to a summit of 25, a dry 25 is reported and
                // a 24 is not. Each such neighbour adds a message, so one summit can appear
                // several times.
                if ((di || dj) && inside(i, j) && !water(g, i, j) && g[size_t(i)][size_t(j)] >= top)
                    faults.push_back(name("summit not highest", s));
            }
    }
    for (const Cell& s : kStartCells)
        for (int di = -1; di <= 1; ++di)
            for (int dj = -1; dj <= 1; ++dj) {
                const int i = s.i + di, j = s.j + dj;
                // The start cell itself is among the nine. Starts lie at the edge, so inside()
                // drops some of them: around (1, 1) only four cells remain.
                if (inside(i, j) && water(g, i, j)) faults.push_back(name("water at start", s));
            }
    for (const Cell& s : kStartCells) {
        if (water(g, s.i, s.j)) continue;
        // One flood for each start is needed, because the set of closed cells changes with the
        // start. The message names the start and not the summit, so it repeats for each summit cut
        // off.
        const Seen seen = reached_from(g, s);
        for (const Cell& summit : kSummitCells)
            if (!seen[size_t(summit.i)][size_t(summit.j)])
                faults.push_back(name("summit cut off from start", s));
    }
    uncrossable_water(g, faults);
    return faults;
}

// Called by the generator: the depot rules draw cx from 2 to 59 and cy from 2 to 39 until the
// level of cell (cx, cy) is below 15, and put the depot at (20 cx, 20 cy), on the next cell down
// and to the right.
std::vector<std::string> depot_faults(const Grid& g) {
    std::vector<std::string> faults;
    // One flood from (1, 1) serves all depots. It leaves the other starts unmarked, hence the
    // is_start exemption below: the draw (59, 39) leads to cell (60, 40), which is a start.
    const Seen seen = reached_from(g, kStartCells[0]);
    for (int cx = 2; cx <= 59; ++cx)
        for (int cy = 2; cy <= 39; ++cy) {
            if (g[size_t(cx)][size_t(cy)] >= 15) continue;
            // The draw (2, 2) puts the depot at (40, 40), which lies on cell (3, 3). The level is
            // tested on the drawn cell, water and access on this one.
            const int i = cx + 1, j = cy + 1;
            if (water(g, i, j))
                faults.push_back(name("depot in water", {i, j}));
            else if (!seen[size_t(i)][size_t(j)] && !is_start({i, j}))
                faults.push_back(name("depot cut off", {i, j}));
        }
    return faults;
}

std::string terrain_text(const Grid& g) {
    std::string text;
    // Room for two digits and the line end per cell; longer numbers only make the string grow.
    text.reserve(size_t(kColumns * kRows * 4));
    for (int i = 1; i <= kColumns; ++i)
        for (int j = 1; j <= kRows; ++j) text += std::to_string(g[size_t(i)][size_t(j)]) + "\r\n";
    return text;
}

// Checks nothing itself: terrain_faults has to be asked beforehand.
void install_terrain(const Grid& g) {
    state::game.terrain = g;
}

// FNV-1a in 64 bits over the levels, column by column. Changing the order of cells or bytes
// changes the result for the same grid.
uint64_t grid_check(const Grid& g) {
    uint64_t h = 0xcbf29ce484222325ull;
    auto eat = [&](uint8_t byte) {
        h ^= byte;
        h *= 0x100000001b3ull;
    };
    for (int i = 1; i <= kColumns; ++i)
        for (int j = 1; j <= kRows; ++j) {
            // Each level goes in as 16 bits, low byte first, so the result does not depend on the
            // machine's byte order. A level of -1 would give the bytes 255 and 255.
            const uint16_t v = uint16_t(g[size_t(i)][size_t(j)]);
            eat(uint8_t(v));
            eat(uint8_t(v >> 8));
        }
    return h;
}

}  // namespace landscape
