#include "state/map.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "state/game.h"
#include "state/random.h"
#include "state/text_file.h"

namespace state {

namespace {
// The five summits (x, y), then the start positions (x, y) up to the closing -1.
const int kPositionList[] = {
    220,  360, 580,  220, 660, 360, 980,  200, 540, 580,                        // summits
    0,    0,   1180, 780, 0,   780, 1180, 0,   580, 0,   0,    380, 1180, 380,  // starts 1-7
    580,  780, 280,  780, 880, 0,   880,  780, 280, 0,   1180, 180, 0,    580,  // starts 8-14
    1180, 580, 0,    180, -1,                                                   // starts 15-16
};
}  // namespace

// Called by start-up when the tables are created.
void fill_fixed_positions() {
    const int* p = kPositionList;
    for (int k = 1; k <= 5; ++k, p += 2) game.summits[k] = {double(p[0]), double(p[1])};
    for (int k = 1; k <= 50; ++k) game.starts[k] = {};
    for (int k = 1; k <= 50 && *p != -1; ++k, p += 2)
        game.starts[k] = {double(p[0]), double(p[1]), 0};
}

// Called by start-up; the file lists each map column's 40 cells from top to bottom.
void read_terrain_file() {
    TextReader in("felder.dat", 1u << 20);
    // A file with a line longer than any the game knows is not its terrain.
    if (!in.opened() || in.overlong()) return;
    for (int i = 1; i <= 60; ++i)
        for (int j = 1; j <= 40; ++j) {
            double v = in.eof() ? 0 : in.read_number();
            if (!(v >= -32768 && v <= 32767)) v = 0;
            game.terrain[i][j] = static_cast<int16_t>(std::trunc(v));
        }
}

double floor_distance(double dx, double dy) {
    return std::floor(std::sqrt(dx * dx + dy * dy));
}

int summit_at(double x, double y) {
    for (int j = 1; j <= 5; ++j)
        if (game.summits[j].x == x && game.summits[j].y == y) return j;
    return 0;
}

bool summit_conquered(const std::string& marks, int j) {
    return marks.size() >= size_t(j) && marks[j - 1] == 'X';
}

int terrain_level(int i, int j) {
    if (i < 1 || i > 60 || j < 1 || j > 40) return 0;
    return game.terrain[i][j];
}

int map_cell(double v) {
    return v > -1e6 && v < 1e6 ? static_cast<int>(std::floor(v)) / 20 + 1 : 0;
}

int level_height(int level) {
    return level == 99 ? 14 * 25 : level * 25;
}

bool has_low_ground(int last_i, int last_j) {
    for (int i = 2; i <= last_i; ++i)
        for (int j = 2; j <= last_j; ++j)
            if (terrain_level(i, j) < 15) return true;
    return false;
}

// Called by start-up after the terrain file. A terrain file without any low cell in reach
// would redraw for ever; the first drawn cell is then taken as it is.
void place_first_depots() {
    const bool low_cell = has_low_ground(58, 38);
    for (int k = 1; k <= 5; ++k) {
        int cx, cy;
        do {
            cx = 2 + Random(57);
            cy = 2 + Random(37);
        } while (low_cell && terrain_level(cx, cy) >= 15);
        game.depots[k] = {cx * 20.0, cy * 20.0};
    }
}

bool read_palette(const std::string& file, Palette& palette) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    unsigned char head[1190] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    if (in.gcount() < 54 + 1024 || head[0] != 'B' || head[1] != 'M') return false;
    if (head[28] >= 24) return false;
    for (int k = 0; k < 256; ++k) {
        const unsigned char* e = head + 54 + 4 * k;  // blue, green, red, spare
        palette[k] = {e[2], e[1], e[0]};
    }
    return true;
}

// Called by the movement, the display, the flight and the height readout.
std::string classify_point(double x, double y) {
    std::string cls;
    // A point that is no number at all counts as outside too.
    if (!(x >= 0 && x <= 1200 && y >= 0 && y <= 800)) return "Extern";
    const PlayerTable& t = game.players;
    for (int p = 1; p <= t.count; ++p)
        if (read_number(p, kTankX) == x && read_number(p, kTankY) == y) cls = "Panzer";

    // The right and bottom borders (x = 1200, y = 800) belong to the last column and row.
    int i = std::min(map_cell(x), 60);
    int j = std::min(map_cell(y), 40);
    int level = terrain_level(i, j);
    game.height = level_height(level);
    if (level == 99) cls = "Wasser";
    x = (i - 1) * 20.0;
    y = (j - 1) * 20.0;

    // An empty slot (x = 0) is no depot, also under a tank at the left map edge.
    for (int k = 1; k <= 10; ++k)
        if (game.depots[k].x > 0 && cur(kTankX) == game.depots[k].x &&
            cur(kTankY) == game.depots[k].y)
            cls = "Depot" + std::to_string(k);
    for (int p = 1; p <= t.count; ++p)
        if (read_number(p, kHomeX) == x && read_number(p, kHomeY) == y)
            cls = p == t.current ? "Heimat" : "Neutral";
    return cls;
}

}  // namespace state
