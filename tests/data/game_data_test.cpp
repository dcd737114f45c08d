// Checks the generated game data in the game folder: the terrain the rules read, the map tiles
// the display draws, the pictures where they are drawn, the sounds, and that the generator
// writes the same bytes every time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QColor>
#include <QImage>
#include <array>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "landscape/battlefield.h"
#include "state/game.h"
#include "state/map.h"

namespace {

namespace fs = std::filesystem;

// Reads a whole file unchanged, binary mode keeping CR LF pairs as they are on disk. A file that
// cannot be opened gives an empty vector instead of an error, so callers assert on size or
// emptiness before they index into the result. Relative names are looked up in the current
// directory, so the tests must run inside the game folder.
std::vector<unsigned char> bytes_of(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every file the game looks for in its folder.
std::vector<std::string> data_files() {
    std::vector<std::string> files = {"felder.dat", "depot.bmp", "titel.bmp", "abschuss.wav",
                                      "treffer.wav"};
    for (int n = 1; n <= 17; ++n) files.push_back("karte" + std::to_string(n) + ".bmp");
    for (int n = 1; n <= 20; ++n) files.push_back("panzer" + std::to_string(n) + ".bmp");
    // Number 4 is left out on purpose of the list: no symb4.bmp is expected, and the symbol test
    // below skips the same number.
    for (int n : {1, 2, 3, 5, 6, 7, 8, 9}) files.push_back("symb" + std::to_string(n) + ".bmp");
    for (int n = 1; n <= 6; ++n) files.push_back("alert" + std::to_string(n) + ".bmp");
    return files;
}

// A grid cell counted from 1: column i runs from 1 to 60 and row j from 1 to 40, each cell
// covering 20 x 20 map pixels.
struct Cell {
    int i, j;
};

// Turns map pixels into a cell. The cast drops any fraction, the integer division finds the cell
// and the 1 makes it one-based: (60, 160) lies in cell (4, 9), and x = 59 is still column 3.
Cell cell_of(const state::Point& p) {
    return {int(p.x) / 20 + 1, int(p.y) / 20 + 1};
}
Cell cell_of(const state::StartPosition& p) {
    return {int(p.x) / 20 + 1, int(p.y) / 20 + 1};
}

// Neighbour loops call this before water() or terrain_level(), so that short-circuiting keeps
// cells beyond the map's edge out of the grid lookup.
bool inside(int i, int j) {
    return i >= 1 && i <= 60 && j >= 1 && j <= 40;
}
// Level 99 marks water and is not a height. It has to be filtered out before levels are compared,
// or a lake would count as the highest ground.
bool water(int i, int j) {
    return state::terrain_level(i, j) == 99;
}

// The terrain exactly as the game reads it, with its own summit and start tables.
class Terrain : public ::testing::Test {
  protected:
    // The reset has to come first, since it would wipe the summit and start tables and the terrain
    // that the next two calls load. It also keeps state from an earlier test out of this one.
    void SetUp() override {
        state::game = state::Game{};
        state::fill_fixed_positions();
        state::read_terrain_file();
    }
};

TEST_F(Terrain, FileHoldsTwoThousandFourHundredLinesEndingInCrLf) {
    const auto data = bytes_of("felder.dat");
    int lines = 0;
    // Counting LF bytes means the last line needs its ending too. The k > 0 test comes first so
    // that an LF at the very start of the file fails the assertion without reading before the
    // data.
    for (size_t k = 0; k < data.size(); ++k)
        if (data[k] == '\n') {
            ++lines;
            ASSERT_TRUE(k > 0 && data[k - 1] == '\r') << "line " << lines;
        }
    // One line for each cell: 60 columns x 40 rows.
    EXPECT_EQ(lines, 2400);
}

TEST_F(Terrain, LevelsAreHillyCountryOrWater) {
    int water_cells = 0, highest = 0;
    for (int i = 1; i <= 60; ++i)
        for (int j = 1; j <= 40; ++j) {
            const int level = state::terrain_level(i, j);
            if (level == 99) {
                ++water_cells;
                continue;
            }
            ASSERT_GE(level, 0) << i << "," << j;
            ASSERT_LE(level, 40) << i << "," << j;
            highest = std::max(highest, level);
        }
    EXPECT_GT(water_cells, 40) << "a few lakes or a river";
    EXPECT_LT(water_cells, 400);
    // This also guarantees that the tile test further down finds at least one cell of level 34 or
    // more for its average of the heights.
    EXPECT_GE(highest, 35);
}

TEST_F(Terrain, EverySummitIsTheHighestCellOfItsHill) {
    for (int k = 1; k <= 5; ++k) {
        const Cell s = cell_of(state::game.summits[k]);
        const int top = state::terrain_level(s.i, s.j);
        ASSERT_NE(top, 99) << "summit " << k;
        EXPECT_GE(top, 25) << "summit " << k;
        // Looks at the 5 x 5 block around the summit, leaving out the summit itself, cells off the
        // map and water. The comparison is strict, so a neighbour of equal height fails: a summit
        // must be a single cell, not a plateau.
        for (int di = -2; di <= 2; ++di)
            for (int dj = -2; dj <= 2; ++dj)
                if ((di || dj) && inside(s.i + di, s.j + dj) && !water(s.i + di, s.j + dj)) {
                    EXPECT_LT(state::terrain_level(s.i + di, s.j + dj), top)
                        << "summit " << k << " neighbour " << di << "," << dj;
                }
    }
}

TEST_F(Terrain, NoWaterOnOrBesideAStartPosition) {
    for (int k = 1; k <= 16; ++k) {
        const Cell s = cell_of(state::game.starts[k]);
        // The 3 x 3 block includes the start cell itself (di = dj = 0), which the search in the
        // next test relies on, as it enters the start cell without checking it for water.
        for (int di = -1; di <= 1; ++di)
            for (int dj = -1; dj <= 1; ++dj)
                if (inside(s.i + di, s.j + dj)) {
                    EXPECT_FALSE(water(s.i + di, s.j + dj)) << "start " << k;
                }
    }
}

// A breadth-first search from each start spreads over dry cells through their four sides. Cells
// that touch only at a corner are not connected, so a diagonal gap between lakes does not count as
// a way through.
TEST_F(Terrain, EverySummitCanBeReachedOverDryLandFromEveryStart) {
    for (int k = 1; k <= 16; ++k) {
        // Sized 61 x 41 so that the one-based cell numbers index it directly; row and column 0
        // stay unused.
        std::array<std::array<bool, 41>, 61> seen{};
        const Cell s = cell_of(state::game.starts[k]);
        std::deque<Cell> queue{s};
        seen[s.i][s.j] = true;
        while (!queue.empty()) {
            const Cell c = queue.front();
            queue.pop_front();
            for (const Cell n :
                 {Cell{c.i + 1, c.j}, Cell{c.i - 1, c.j}, Cell{c.i, c.j + 1}, Cell{c.i, c.j - 1}})
                if (inside(n.i, n.j) && !seen[n.i][n.j] && !water(n.i, n.j)) {
                    // Marked when queued, not when taken out, so a cell enters the queue at most
                    // once and the search ends.
                    seen[n.i][n.j] = true;
                    queue.push_back(n);
                }
        }
        for (int m = 1; m <= 5; ++m) {
            const Cell summit = cell_of(state::game.summits[m]);
            EXPECT_TRUE(seen[summit.i][summit.j]) << "start " << k << " summit " << m;
        }
    }
}

// ---- Map tiles ---------------------------------------------------------------------------

std::vector<unsigned char> color_table(const std::vector<unsigned char>& bmp) {
    // A BMP with the 14-byte file header and 40-byte info header has its colour table at byte 54:
    // 256 entries of 4 bytes. A shorter file gives an empty table, which callers must rule out,
    // because two empty tables would compare equal.
    if (bmp.size() < 54 + 1024) return {};
    return {bmp.begin() + 54, bmp.begin() + 54 + 1024};
}

TEST(MapTiles, AllShareTheEightBitColourTableOfTheFirst) {
    const auto first = bytes_of("karte1.bmp");
    ASSERT_FALSE(color_table(first).empty());
    state::Palette palette{};
    // Checks only that the game's own palette reader accepts the file; the colours themselves are
    // compared from the raw bytes below.
    ASSERT_TRUE(state::read_palette("karte1.bmp", palette));
    for (int n = 1; n <= 17; ++n) {
        const std::string name = "karte" + std::to_string(n) + ".bmp";
        const auto data = bytes_of(name);
        ASSERT_GT(data.size(), 54u + 1024) << name;
        // Byte 28 is the low byte of the header's bit count. The size assertion above makes the
        // access valid.
        EXPECT_EQ(data[28], 8) << name << " bits per pixel";
        EXPECT_EQ(color_table(data), color_table(first)) << name;
        const QImage image(QString::fromStdString(name));
        // Tiles 1 to 16 form a 4 x 4 sheet of 1200 x 800 pixels, the whole grid at 20 pixels a
        // cell. Tile 17 is a fifth of that in each direction.
        EXPECT_EQ(image.size(), n == 17 ? QSize(240, 160) : QSize(300, 200)) << name;
    }
}

// The mean colour of a 9 x 9 block around a cell's centre on the tile that holds it.
QColor cell_colour(const std::array<QImage, 17>& tiles, int i, int j) {
    // The centre of the cell in map pixels. Tile sides are multiples of 20, so a cell never
    // straddles two tiles and the block of 4 pixels either way stays inside its tile.
    const int x = (i - 1) * 20 + 10, y = (j - 1) * 20 + 10;
    // Tiles run row by row, four to a row, from 1. Cell (16, 11) has its centre at (310, 210), so
    // it is on tile 4 * 1 + 1 + 1 = 6, at pixel (10, 10).
    const QImage& tile = tiles[size_t(4 * (y / 200) + x / 300 + 1)];
    int r = 0, g = 0, b = 0;
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx) {
            const QColor c = tile.pixelColor(x % 300 + dx, y % 200 + dy);
            r += c.red();
            g += c.green();
            b += c.blue();
        }
    return QColor(r / 81, g / 81, b / 81);
}

TEST_F(Terrain, TilesShowWaterAndHeightsWhereTheGridHasThem) {
    // Slot 0 stays empty so that the index is the tile's number; tile 17 is not part of the sheet
    // and is not loaded.
    std::array<QImage, 17> tiles;
    for (int n = 1; n <= 16; ++n) {
        tiles[size_t(n)] = QImage(QString::fromStdString("karte" + std::to_string(n) + ".bmp"));
        ASSERT_FALSE(tiles[size_t(n)].isNull()) << n;
    }
    double low_lightness = 0, high_lightness = 0;
    int lows = 0, highs = 0;
    for (int i = 1; i <= 60; ++i)
        for (int j = 1; j <= 40; ++j) {
            const int level = state::terrain_level(i, j);
            const QColor c = cell_colour(tiles, i, j);
            if (level == 99) {
                EXPECT_GT(c.blue(), c.red() + 20) << "water cell " << i << "," << j;
                continue;
            }
            // Dry land fails only when blue leads both red and green. A mean of (90, 140, 120)
            // passes: blue is 30 above red, yet green is stronger.
            EXPECT_FALSE(c.blue() > c.red() + 20 && c.blue() > c.green())
                << "dry cell " << i << "," << j << " looks like water";
            // Only the two ends of the height scale are averaged; levels 9 to 33 are left out so
            // that the contrast between them is clear.
            if (level <= 8) {
                low_lightness += c.lightness();
                ++lows;
            } else if (level >= 34) {
                high_lightness += c.lightness();
                ++highs;
            }
        }
    // Both counts are divisors below, so an empty group has to stop the test here.
    ASSERT_GT(lows, 0);
    ASSERT_GT(highs, 0);
    EXPECT_GT(high_lightness / highs, low_lightness / lows + 20) << "the tops are light";
}

// ---- Pictures where they are drawn -------------------------------------------------------

QImage picture(const std::string& name) {
    // A file that cannot be loaded gives a null image of size 0 x 0, which would pass every upper
    // limit on width and height. That is why the tests check isNull() as well.
    return QImage(QString::fromStdString(name));
}

TEST(Pictures, TanksFitTheirCellByFacing) {
    for (int n = 1; n <= 20; ++n) {
        const QImage tank = picture("panzer" + std::to_string(n) + ".bmp");
        ASSERT_FALSE(tank.isNull()) << n;
        // Numbers go in sets of four, with the even ones sideways. Offset plus limit fills the
        // 20-pixel cell exactly: 3 + 17 down for a sideways tank, 2 + 18 both ways for the others.
        const bool sideways = n % 4 == 2 || n % 4 == 0;  // drawn at (X, Y + 3), else (X + 2, Y + 2)
        EXPECT_LE(tank.width(), sideways ? 20 : 18) << n;
        EXPECT_LE(tank.height(), sideways ? 17 : 18) << n;
        EXPECT_GE(tank.width() * tank.height(), 150) << n << " is too small to see";
    }
}

// A pixel of the hull behind the turret of a tank facing right.
QColor body_colour(const QImage& tank) {
    return tank.pixelColor(3, tank.height() / 2);
}

TEST(Pictures, EachTankSetHasItsOwnColour) {
    std::vector<QColor> sets;
    // Picks pictures 2, 6, 10, 14 and 18, the same facing in each set, because body_colour()
    // samples a point that is hull only on a tank facing right.
    for (int set = 0; set < 5; ++set)
        sets.push_back(body_colour(picture("panzer" + std::to_string(4 * set + 2) + ".bmp")));
    for (size_t a = 0; a < sets.size(); ++a)
        for (size_t b = a + 1; b < sets.size(); ++b) {
            // The distance is the sum of the three channel differences: (200, 60, 60) against (60,
            // 120, 60) gives 140 + 60 + 0 = 200, well over the limit.
            const int d = std::abs(sets[a].red() - sets[b].red()) +
                          std::abs(sets[a].green() - sets[b].green()) +
                          std::abs(sets[a].blue() - sets[b].blue());
            EXPECT_GT(d, 90) << "sets " << a + 1 << " and " << b + 1;
        }
}

TEST(Pictures, SymbolsAreDarkOnWhiteInsideTheirButton) {
    for (int n : {1, 2, 3, 5, 6, 7, 8, 9}) {
        const QImage symbol = picture("symb" + std::to_string(n) + ".bmp");
        ASSERT_FALSE(symbol.isNull()) << n;
        // Drawn at (6, 40b - 13) on a 40 x 39 button at (2, 40b - 17) with a 2-pixel rim.
        EXPECT_LE(symbol.width(), 34) << n;
        EXPECT_LE(symbol.height(), 34) << n;
        EXPECT_EQ(symbol.pixelColor(0, 0), QColor(Qt::white)) << n;
        int dark = 0;
        // Each comparison adds 0 or 1, so this counts the dark pixels; a blank white symbol would
        // pass the size and corner checks but not this one.
        for (int y = 0; y < symbol.height(); ++y)
            for (int x = 0; x < symbol.width(); ++x)
                dark += symbol.pixelColor(x, y).lightness() < 80;
        EXPECT_GT(dark, 40) << n;
    }
}

// The direction pad's click fields in button coordinates x and y' = y - 60 (both ends in).
struct Field {
    const char* name;
    int x0, x1, y0, y1;
};
// The fields do not overlap, so a pixel counts for one at most. Rows 29 and 30 below the centre
// belong to no field, and ink there fails the test.
constexpr Field kPadFields[] = {
    {"centre", 16, 28, 16, 28}, {"up", 16, 28, 6, 15},   {"down", 16, 28, 31, 38},
    {"right", 29, 38, 16, 29},  {"left", 6, 15, 16, 29},
};

TEST(Pictures, DirectionPadArrowsLieOnTheirClickFields) {
    const QImage pad = picture("symb2.bmp");
    ASSERT_FALSE(pad.isNull());
    std::array<int, std::size(kPadFields)> marks{};
    for (int sy = 0; sy < pad.height(); ++sy)
        for (int sx = 0; sx < pad.width(); ++sx) {
            // Everything not clearly light counts as ink, greys included, so soft edges of an
            // arrow must stay on its field too.
            if (pad.pixelColor(sx, sy).lightness() > 200) continue;
            // The symbol sits at (6, 67) in the window, so its pixel is at x, y' = sy + 7.
            const int x = sx + 6, y = sy + 7;
            bool on_field = false;
            for (size_t f = 0; f < std::size(kPadFields); ++f)
                if (x >= kPadFields[f].x0 && x <= kPadFields[f].x1 && y >= kPadFields[f].y0 &&
                    y <= kPadFields[f].y1) {
                    ++marks[f];
                    on_field = true;
                }
            EXPECT_TRUE(on_field) << "ink off the fields at symbol pixel " << sx << "," << sy;
        }
    // The loop above proves that no ink is misplaced; this proves that no field was left without
    // its mark.
    for (size_t f = 0; f < std::size(kPadFields); ++f)
        EXPECT_GE(marks[f], 20) << kPadFields[f].name;
}

TEST(Pictures, DepotTitleAndNoticesFitWhereTheyAreShown) {
    const QImage depot = picture("depot.bmp");
    EXPECT_FALSE(depot.isNull());
    EXPECT_LE(depot.width(), 20);
    EXPECT_LE(depot.height(), 20);
    EXPECT_EQ(picture("titel.bmp").size(), QSize(565, 475));
    for (int n = 1; n <= 6; ++n) {
        const QImage notice = picture("alert" + std::to_string(n) + ".bmp");
        ASSERT_FALSE(notice.isNull()) << n;
        // Shown in the middle of the main window, which may be as small as 630 x 400.
        EXPECT_LE(notice.width(), 560) << n;
        EXPECT_LE(notice.height(), 340) << n;
        // Stops the test for a notice too low for the 40 rows read next.
        ASSERT_GT(notice.height(), 80) << n;
        // Starts at the greatest lightness, so the first darker pixel replaces it. One dark pixel
        // anywhere in the top 40 rows is enough to fail the band.
        int darkest = 255;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < notice.width(); ++x)
                darkest = std::min(darkest, notice.pixelColor(x, y).lightness());
        EXPECT_GE(darkest, 190) << "alert" << n << " caption band";
    }
}

// ---- Sounds --------------------------------------------------------------------------------

uint32_t le(const std::vector<unsigned char>& d, size_t at, int bytes) {
    // Builds a little-endian number from its last byte down: bytes 44 AC (hex) give AC44, which is
    // 44100. There is no range check, so the caller must know that the bytes exist.
    uint32_t v = 0;
    for (int k = bytes - 1; k >= 0; --k) v = v << 8 | d[at + size_t(k)];
    return v;
}

TEST(Sounds, AreShortMonoSixteenBitPcm) {
    for (const char* name : {"abschuss.wav", "treffer.wav"}) {
        const auto d = bytes_of(name);
        // A plain PCM file has a 44-byte header, and every fixed offset below lies within it.
        ASSERT_GT(d.size(), 44u) << name;
        EXPECT_EQ(std::string(d.begin(), d.begin() + 4), "RIFF") << name;
        EXPECT_EQ(std::string(d.begin() + 8, d.begin() + 16), "WAVEfmt ") << name;
        EXPECT_EQ(le(d, 20, 2), 1u) << name << " PCM";
        EXPECT_EQ(le(d, 22, 2), 1u) << name << " mono";
        EXPECT_EQ(le(d, 34, 2), 16u) << name << " bits";
        // Demands the data chunk straight after the format chunk. An extra chunk between them
        // would shift the samples and make the offsets used here wrong.
        EXPECT_EQ(std::string(d.begin() + 36, d.begin() + 40), "data") << name;
        const double rate = le(d, 24, 4), data_bytes = le(d, 40, 4);
        // The header's length must account for the whole file, with nothing missing and nothing
        // after the samples.
        ASSERT_EQ(data_bytes + 44, double(d.size())) << name;
        // Two bytes make one mono sample. The values are held as double so that lengths under a
        // second are not cut to 0.
        const double seconds = data_bytes / 2 / rate;
        EXPECT_LT(seconds, 1.0) << name;
        EXPECT_GT(seconds, 0.2) << name;
        int peak = 0;
        // The cast to int16_t restores the sign: C000 (hex) is -16384 and counts as a peak of
        // 16384. Widening to int before abs() leaves room for 32768.
        for (size_t k = 44; k + 1 < d.size(); k += 2)
            peak = std::max(peak, std::abs(int(int16_t(le(d, k, 2)))));
        EXPECT_GT(peak, 16000) << name << " is audible";
    }
}

// ---- The generator -----------------------------------------------------------------------

TEST(Generator, WritesTheSameBytesEveryTime) {
    // The process number keeps test runs going on at the same time out of each other's folders.
    const fs::path base =
        fs::temp_directory_path() / ("brontal_data_" + std::to_string(::getpid()));
    const fs::path first = base / "first", second = base / "second";
    fs::create_directories(first);
    fs::create_directories(second);
    for (const fs::path& dir : {first, second}) {
        const std::string command =
            std::string("\"") + BRONTAL_GENDATA + "\" \"" + dir.string() + "\" 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    for (const std::string& name : data_files()) {
        const auto a = bytes_of(first / name);
        // Without this, a file that neither run wrote would compare as two equal empty vectors and
        // pass.
        ASSERT_FALSE(a.empty()) << name;
        EXPECT_TRUE(a == bytes_of(second / name)) << name << " differs between two runs";
        // Also ties the files in the game folder to the present generator: a change to its output
        // fails here until they are generated again.
        EXPECT_TRUE(a == bytes_of(name)) << name << " in the game folder is out of date";
    }
    fs::remove_all(base);
}

// ---- "Brontal" beside the battlefields the game draws -------------------------------------

TEST_F(Terrain, PassesTheGamesOwnTerrainChecks) {
    // Copies the levels into the grid type the checker takes, with the same one-based indices; row
    // and column 0 stay zero.
    landscape::Grid grid{};
    for (int i = 1; i <= 60; ++i)
        for (int j = 1; j <= 40; ++j)
            grid[size_t(i)][size_t(j)] = int16_t(state::terrain_level(i, j));
    std::string faults;
    // Joins all the messages, so that a failure prints every fault at once.
    for (const std::string& f : landscape::terrain_faults(grid)) faults += f + "; ";
    EXPECT_EQ(faults, "");
}

TEST(MapTiles, NewBattlefieldsPaintWithTheColourTableOfTheFirst) {
    const auto table = color_table(bytes_of("karte1.bmp"));
    // The loop indexes the table unchecked, so a missing or short file must stop the test here.
    ASSERT_EQ(table.size(), 1024u);
    for (size_t k = 0; k < 256; ++k) {
        // A BMP colour entry is stored as blue, green, red and a fourth byte, which is not
        // compared. Colour 1, for instance, occupies bytes 4 to 7.
        const landscape::Rgb& c = landscape::kMapColors[k];
        EXPECT_EQ(table[4 * k], c.b) << "colour " << k;
        EXPECT_EQ(table[4 * k + 1], c.g) << "colour " << k;
        EXPECT_EQ(table[4 * k + 2], c.r) << "colour " << k;
    }
}

}  // namespace

namespace {

// "Brontal" is the battlefield every saved game and journal of the past was played on: its
// terrain file and map tiles must stay byte for byte what the build has always made. The value
// is FNV-1a 64 over felder.dat and karte1.bmp to karte17.bmp, in that order, as built before the
// generator moved into the game.
TEST(MapTiles, BrontalIsTheBattlefieldItHasAlwaysBeen) {
    // The starting value that FNV-1a 64 prescribes. The hash runs on from file to file without a
    // reset, so the order of the names is part of the result.
    uint64_t h = 0xcbf29ce484222325u;
    std::vector<std::string> names = {"felder.dat"};
    for (int n = 1; n <= 17; ++n) names.push_back("karte" + std::to_string(n) + ".bmp");
    for (const std::string& name : names) {
        const std::vector<unsigned char> bytes = bytes_of(name);
        // An empty file would leave the hash untouched; stopping here names the file instead of
        // reporting only a wrong total.
        ASSERT_FALSE(bytes.empty()) << name;
        // XOR before multiplying is what makes this the 1a variant. The product wraps modulo 2^64
        // as intended, and unsigned char keeps bytes from 128 up from being sign-extended.
        for (unsigned char c : bytes) h = (h ^ c) * 0x100000001b3u;
    }
    EXPECT_EQ(h, 0xc59f34e9c328a6ccu);
}

}  // namespace
