/*
 * Holds every player's state as text cells, converting a number to text on each write and parsing
 * it again on each read. Rows in use are packed from 1 to the count, so removing one moves the
 * later rows up, and the PlayerRow objects in a linked list are renumbered with them. A row claims
 * a start position when it is initialised; only its home cells lead back to that claim, so it is
 * released before the row is removed or initialised again.
 */
#include "state/player_table.h"

#include "state/game.h"
#include "state/numbers.h"

namespace state {

namespace {
// Rows 0 to 20 are all the array has, so a current player one past a full table (18) still reaches
// a real cell.
bool in_table(int p, int c) {
    return p >= 0 && p <= kMaxPlayers + 3 && c >= 1 && c <= kColumns;
}
// The rows followed by the actions under way, innermost first.
PlayerRow* followed_rows = nullptr;
}  // namespace

PlayerRow::PlayerRow(int row)
    : row_(row >= 1 && row <= game.players.count ? row : 0), outer_(followed_rows) {
    followed_rows = this;
}

// Walks the links themselves, so an object is unhooked correctly even when it is not the
// innermost.
PlayerRow::~PlayerRow() {
    for (PlayerRow** at = &followed_rows; *at; at = &(*at)->outer_)
        if (*at == this) {
            *at = outer_;
            return;
        }
}

std::string read_text(int p, int c) {
    return in_table(p, c) ? game.players.cells[p][c] : "";
}

void write_text(int p, int c, const std::string& s) {
    if (in_table(p, c)) game.players.cells[p][c] = s;
}

double read_number(int p, int c) {
    return text_to_number(read_text(p, c));
}

void write_number(int p, int c, double v) {
    write_text(p, c, number_to_text(v));
}

double cur(int c) {
    return read_number(game.players.current, c);
}

void set_cur(int c, double v) {
    write_number(game.players.current, c, v);
}

bool is_computer(int p) {
    return read_text(p, kName).compare(0, 8, "Computer") == 0;
}

int computer_strength(int p) {
    if (game.stand_in_turn && p == game.players.current) return 2;
    if (!is_computer(p)) return 0;
    const double s = read_number(p, kComputerStrength);
    // The range is tested before the cast: 2.5 gives 2, while 4 or an empty cell gives 0.
    return s >= 1 && s < 4 ? static_cast<int>(s) : 0;
}

// Called by game setup, the add-player command, a restart and a destroyed player playing on.
void initialise_row(int p) {
    struct Start {
        int column;
        const char* text;
    };
    static const Start kNewRow[] = {
        {kPictureBase, "0"},
        {kPoints, "0"},
        {kCapital, "5000"},
        {kKills, "0"},
        {kSummitMarks, "-----"},
        {kSpare8, ""},
        {kPowder, "500"},
        {kNormalShells, "10"},
        {kScatterShells, "10"},
        {kMines, "5"},
        {kFogBombs, "1"},
        {kFuel, "1000"},
        {kOrderedPowder, "0"},
        {kOrderedNormalShells, "0"},
        {kOrderedScatterShells, "0"},
        {kOrderedMines, "0"},
        {kOrderedFogBombs, "0"},
        {kOrderedFuel, "0"},
        {kElevation, "45"},
        {kDirection, "180"},
        {kCharge, "15"},
        {kSpare34, "10"},
        {kShellChoice, "12"},
        {kCondition, "100"},
        {kRepairLimit, "100"},
    };
    // Cells not written in this function, such as name, group and network seat, keep their
    // contents.
    for (const Start& s : kNewRow) write_text(p, s.column, s.text);
    write_number(p, kTankPicture, read_number(p, kPictureBase) * 4 + 2);
    write_text(p, kSummitRounds, "0");
    write_text(p, kDismantled, "0");

    // At most 17 entries are ever taken, so the search ends inside the table.
    int k = 1;
    while (k < 50 && game.starts[k].taken != 0) ++k;
    write_number(p, kTankX, game.starts[k].x);
    write_number(p, kHomeX, game.starts[k].x);
    write_number(p, kTankY, game.starts[k].y);
    write_number(p, kHomeY, game.starts[k].y);
    game.starts[k].taken = -1;
    write_text(p, kWage, "300");
}

// Called by the delete-player command and by a destroyed player who leaves the game.
void remove_row(int r) {
    if (r < 1 || r > game.players.count) return;
    // Ascending order reads each row before it is overwritten; removing the last row copies
    // nothing.
    for (int i = r; i < game.players.count; ++i)
        for (int c = 1; c <= kColumns; ++c) game.players.cells[i][c] = game.players.cells[i + 1][c];
    game.players.count -= 1;
    // With row 2 removed, a follower of row 2 gets 0 and one of row 3 gets 2.
    for (PlayerRow* f = followed_rows; f; f = f->outer_) {
        if (f->row_ == r) f->row_ = 0;
        if (f->row_ > r) f->row_ -= 1;
    }
}

void add_row() {
    if (game.players.count >= kMaxPlayers) return;
    game.players.count += 1;
    initialise_row(game.players.count);
}

void free_start_position(int p) {
    const double hx = read_number(p, kHomeX), hy = read_number(p, kHomeY);
    // No stop at the first match: unused entries are (0, 0) just like the first start position.
    for (int k = 1; k <= 50; ++k)
        if (game.starts[k].x == hx && game.starts[k].y == hy) game.starts[k].taken = 0;
}

void leave_game(int p) {
    // Must precede remove_row, which puts the next player's home into row p.
    free_start_position(p);
    if (p == game.players.current) game.turn_holder_left = true;
    remove_row(p);  // moves the rows below up, or only shortens the table
}

bool turn_held() {
    return game.players.current >= 1 && game.players.current <= game.players.count;
}

void fresh_tanks_for_all() {
    for (int p = 1; p <= game.players.count; ++p) free_start_position(p);
    for (int p = 1; p <= game.players.count; ++p) initialise_row(p);
}

}  // namespace state
