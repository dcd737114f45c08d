/*
 * Checks a table of players kept as text cells in the global game state, with rows counted from 1
 * and 50 columns. Adding a row fills in starting values and claims a start position; removing one
 * shifts the later rows up. Cells are mostly compared as text, so an empty cell and "0" count as
 * different. Cells can also be written in rows beyond game.players.count, which several tests use
 * to prepare a row without adding a player.
 */
#include "state/player_table.h"

#include <gtest/gtest.h>

#include "state/game.h"
#include "state/map.h"

namespace {

using namespace state;

class PlayerTableTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The state outlives a single test, so it is reset first and the fixed positions are
        // filled in afterwards; the other way round the reset would wipe them.
        game = Game{};
        fill_fixed_positions();
    }
    void add_player(const std::string& name) {
        add_row();
        // add_row has already raised the count, so the count is the new row's number. On a full
        // table the count stays as it is, and this line would rename row 17 instead.
        write_text(game.players.count, kName, name);
    }
};

TEST_F(PlayerTableTest, NewRowHoldsTheStartingValues) {
    add_player("Anna");
    const struct {
        int column;
        const char* text;
    } expected[] = {
        {kPictureBase, "0"},     {kPoints, "0"},      {kCapital, "5000"},   {kKills, "0"},
        {kSummitMarks, "-----"}, {kSpare8, ""},       {kPowder, "500"},     {kNormalShells, "10"},
        {kScatterShells, "10"},  {kMines, "5"},       {kFogBombs, "1"},     {kFuel, "1000"},
        {kOrderedPowder, "0"},   {kOrderedFuel, "0"}, {kElevation, "45"},   {kDirection, "180"},
        {kCharge, "15"},         {kSpare34, "10"},    {kShellChoice, "12"}, {kCondition, "100"},
        {kRepairLimit, "100"},   {kTankPicture, "2"}, {kSummitRounds, "0"}, {kDismantled, "0"},
        {kTankX, "0"},           {kTankY, "0"},       {kHomeX, "0"},        {kHomeY, "0"},
        {kWage, "300"},
    };
    for (const auto& e : expected)
        EXPECT_EQ(read_text(1, e.column), e.text) << "column " << e.column;
    EXPECT_EQ(read_text(1, kName), "Anna");
    // A start entry's taken is -1 while a row holds it and 0 once it is free.
    EXPECT_EQ(game.starts[1].taken, -1);
}

TEST_F(PlayerTableTest, InitialisationKeepsTheUntouchedColumns) {
    // Each cell gets a text that names its column, such as "old9", so a column that was reset or
    // overwritten shows up.
    for (int c = 1; c <= kColumns; ++c) write_text(3, c, "old" + std::to_string(c));
    initialise_row(3);
    for (int c : {1, 2, 9, 16, 17, 18, 19, 26, 27, 28, 29, 30, 46, 47, 48, 49, 50})
        EXPECT_EQ(read_text(3, c), "old" + std::to_string(c)) << "column " << c;
    EXPECT_EQ(read_text(3, kCapital), "5000");
}

TEST_F(PlayerTableTest, PlayersTakeTheStartPositionsInOrder) {
    for (int k = 1; k <= 17; ++k) add_player("P" + std::to_string(k));
    EXPECT_EQ(read_number(1, kTankX), 0);
    EXPECT_EQ(read_number(1, kTankY), 0);
    EXPECT_EQ(read_number(2, kTankX), 1180);
    EXPECT_EQ(read_number(2, kTankY), 780);
    EXPECT_EQ(read_number(16, kHomeX), 0);
    EXPECT_EQ(read_number(16, kHomeY), 180);
    // The 17th player gets entry 17, which is (0, 0).
    EXPECT_EQ(read_number(17, kTankX), 0);
    EXPECT_EQ(read_number(17, kTankY), 0);
    EXPECT_EQ(game.starts[17].taken, -1);
    // A full table refuses an 18th row.
    add_row();
    EXPECT_EQ(game.players.count, 17);
}

TEST_F(PlayerTableTest, FreedStartPositionIsTakenAgain) {
    for (int k = 1; k <= 3; ++k) add_player("P" + std::to_string(k));
    free_start_position(2);
    EXPECT_EQ(game.starts[2].taken, 0);
    // Entries 1 and 3 are still taken, so the search in order stops at entry 2 again. Had it not
    // been freed, row 2 would get a later entry.
    initialise_row(2);
    EXPECT_EQ(read_number(2, kHomeX), 1180);
    EXPECT_EQ(read_number(2, kHomeY), 780);
}

TEST_F(PlayerTableTest, RemoveRowMovesTheLaterRowsUp) {
    for (int k = 1; k <= 4; ++k) add_player("P" + std::to_string(k));
    write_text(4, 50, "last");
    remove_row(2);
    EXPECT_EQ(game.players.count, 3);
    EXPECT_EQ(read_text(1, kName), "P1");
    EXPECT_EQ(read_text(2, kName), "P3");
    EXPECT_EQ(read_text(3, kName), "P4");
    EXPECT_EQ(read_text(3, 50), "last");
    // The old last row keeps its cells.
    EXPECT_EQ(read_text(4, kName), "P4");
    EXPECT_EQ(read_text(4, 50), "last");
    EXPECT_EQ(read_number(4, kHomeX), 1180);
}

// Every row may go, the first and the last too; every one of the 50 columns moves up, and the
// row that was last keeps its cells. Rows outside the table change nothing.
TEST_F(PlayerTableTest, RemovingAnyRowMovesEveryColumnOfTheLaterRows) {
    auto cell = [](int row, int c) { return "r" + std::to_string(row) + "c" + std::to_string(c); };
    for (int removed : {1, 2, 3, 4, 0, 5}) {
        SCOPED_TRACE(removed);
        game.players.count = 4;
        // Row 5 lies just past the count of 4 and must neither change nor move up into row 4.
        for (int row = 1; row <= 5; ++row)
            for (int c = 1; c <= kColumns; ++c) write_text(row, c, cell(row, c));
        remove_row(removed);
        const bool inside = removed >= 1 && removed <= 4;
        EXPECT_EQ(game.players.count, inside ? 3 : 4);
        for (int row = 1; row <= 5; ++row) {
            // With row 2 removed, rows 1 to 5 hold what was in 1, 3, 4, 4 and 5. Removing row 4
            // moves nothing and only lowers the count.
            const int was = inside && row >= removed && row < 4 ? row + 1 : row;
            for (int c = 1; c <= kColumns; ++c)
                ASSERT_EQ(read_text(row, c), cell(was, c)) << "row " << row << " column " << c;
        }
    }
}

TEST_F(PlayerTableTest, ComputerPlayersByTheirNamesFirstEightCharacters) {
    const struct {
        const char* name;
        bool computer;
    } cases[] = {{"Computer 3", true}, {"Computer", true},    {"ComputerX", true},
                 {"Compute", false},   {"computer 1", false}, {" Computer", false},
                 {"", false}};
    for (const auto& c : cases) {
        // The prefix must match in case and begin at the first character; whatever follows the
        // eighth is ignored.
        write_text(1, kName, c.name);
        EXPECT_EQ(is_computer(1), c.computer) << c.name;
    }
}

TEST_F(PlayerTableTest, CellsOutsideTheTableReadEmpty) {
    write_text(99, 1, "x");
    write_text(1, 51, "x");
    EXPECT_EQ(read_text(-1, 1), "");
    EXPECT_EQ(read_text(1, 0), "");
    EXPECT_EQ(read_number(30, kCapital), 0);
}

}  // namespace
