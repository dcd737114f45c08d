// player_table.h: every player's state, one row of 50 text cells per player.
#pragma once

#include <array>
#include <string>

namespace state {

constexpr int kMaxPlayers = 17;
constexpr int kColumns = 50;

// Columns of the player table.
enum Column : int {
    kName = 1,
    kGroup = 2,
    kPictureBase = 3,
    kPoints = 4,
    kCapital = 5,
    kKills = 6,
    kSummitMarks = 7,
    kSpare8 = 8,
    kRoundsPlayed = 9,
    kPowder = 10,
    kNormalShells = 11,
    kScatterShells = 12,
    kMines = 13,
    kFogBombs = 14,
    kFuel = 15,
    // A computer player's strength: 1 "Rekrut", 2 "Kanonier", 3 "Meisterkanonier"; empty or 0
    // for the computer that only drives.
    kComputerStrength = 16,
    kOrderedPowder = 20,
    kOrderedNormalShells = 21,
    kOrderedScatterShells = 22,
    kOrderedMines = 23,
    kOrderedFogBombs = 24,
    kOrderedFuel = 25,
    kDeliveryDays = 29,
    kElevation = 31,
    kDirection = 32,
    kCharge = 33,
    kSpare34 = 34,
    kShellChoice = 35,
    kCondition = 36,
    kRepairLimit = 37,
    kTankPicture = 38,
    kSummitRounds = 39,
    kDismantled = 40,
    kTankX = 41,
    kTankY = 42,
    kHomeX = 43,
    kHomeY = 44,
    kWage = 45,
    // In a game over the network: the computer the player sits at, 0 for the host, 1 to 15
    // for the games that joined it. Empty in any other game.
    kNetworkSeat = 46,
};

struct PlayerTable {
    // Rows 0..20. Left without "{}": clang 14 crashes on value-initialised nested arrays of
    // strings in a global (the fuzz build uses clang), and the cells start empty either way.
    std::array<std::array<std::string, kColumns + 1>, kMaxPlayers + 4> cells;
    int count = 0;
    int current = 1;
};

// Cell access on the program-wide game's table. Rows or columns out of range read as empty
// and are not written.
std::string read_text(int p, int c);
void write_text(int p, int c, const std::string& s);
double read_number(int p, int c);
void write_number(int p, int c, double v);

// Shorthand for the current player's cells.
double cur(int c);
void set_cur(int c, double v);

bool is_computer(int p);
// The strength 1 to 3 of a computer player that fights; 0 for a human or a computer that only
// drives to its summit. 2 for the player whose turn the computer plays while he is away from
// a game over the network.
int computer_strength(int p);
void initialise_row(int p);
void remove_row(int r);
void add_row();
// Frees every start position at the player's home (before the row is removed or re-used).
void free_start_position(int p);
// The player leaves the game: the home's start positions are freed and the row removed. The
// current player number stays: when it was the leaver's turn, the player behind holds it from
// here on, or, after the last row, nobody (the turn driver then ends the turn).
void leave_game(int p);
// Whether the current player number names a row in use. It does not once the last row has
// left the game during its turn.
bool turn_held();

// The row of the player who began an action, followed while rows move: a row removed before
// it moves it up by one, and the removal of its own row leaves 0, as it does a row not in use
// when the action begins. It lives on the stack for as long as the action runs.
class PlayerRow {
  public:
    explicit PlayerRow(int row);
    ~PlayerRow();
    PlayerRow(const PlayerRow&) = delete;
    PlayerRow& operator=(const PlayerRow&) = delete;
    int row() const { return row_; }

  private:
    friend void remove_row(int r);
    int row_;
    PlayerRow* outer_;
};
// Every player gets a fresh tank; the old start positions are all freed first, so each finds
// one again.
void fresh_tanks_for_all();

}  // namespace state
