#include "terrain/fog.h"

#include <gtest/gtest.h>

#include "small_game.h"

namespace {

using state::game;

// Anna, Bert and Carl; the start of each round ages the fog.
class Fog : public SmallGame {
  protected:
    void SetUp() override {
        SmallGame::SetUp();
        add_anna_and_bert();
        add_player("Carl", 200, 100);
        turns::hand_over().start_of_round = terrain::age_fog;
    }
    static int active_clouds() {
        int n = 0;
        for (int k = 1; k <= 100; ++k) n += game.fog[k].rounds > 0;
        return n;
    }
};

TEST_F(Fog, ABombCoversTheTanksCellForFiveRounds) {
    terrain::throw_fog_bomb();
    EXPECT_EQ(state::cur(state::kFogBombs), 0);
    EXPECT_EQ(game.fog[1].x, 409);
    EXPECT_EQ(game.fog[1].y, 409);
    EXPECT_EQ(game.fog[1].rounds, 5);
    // Throwing is neither a move nor a shot.
    EXPECT_EQ(game.moves_this_turn, 0);
    EXPECT_EQ(game.shots_this_turn, 0);
    EXPECT_TRUE(platform.boxes.empty());

    // Without bombs left: the message, and nothing else changes.
    for (const char* stock : {"0", "-2"}) {
        state::write_text(1, state::kFogBombs, stock);
        platform.boxes.clear();
        terrain::throw_fog_bomb();
        EXPECT_EQ(state::read_text(1, state::kFogBombs), stock);
        EXPECT_EQ(active_clouds(), 1);
        ASSERT_EQ(platform.boxes.size(), 1u);
        EXPECT_EQ(platform.boxes[0].symbol, 0);
        EXPECT_EQ(platform.boxes[0].text, "Du hast keine Nebelbomben mehr!");
        EXPECT_EQ(platform.boxes[0].buttons, " Ok ");
    }
}

TEST_F(Fog, TwoBombsOnOneCellTakeTwoSlots) {
    state::set_cur(state::kFogBombs, 2);
    terrain::throw_fog_bomb();
    terrain::age_fog();
    terrain::throw_fog_bomb();
    EXPECT_EQ(game.fog[1].rounds, 4);
    EXPECT_EQ(game.fog[2].rounds, 5);
    EXPECT_EQ(game.fog[2].x, game.fog[1].x);
    for (int round = 0; round < 4; ++round) terrain::age_fog();
    EXPECT_EQ(game.fog[1].rounds, 0);
    EXPECT_EQ(game.fog[2].rounds, 1);
    terrain::age_fog();
    EXPECT_EQ(game.fog[2].rounds, 0);
    terrain::age_fog();
    EXPECT_EQ(game.fog[2].rounds, 0);
}

TEST_F(Fog, NinetyNineCloudsThenTheNextReplacesSlotOne) {
    for (int k = 1; k <= 99; ++k) game.fog[k] = {19.0 + k, 29, 3};
    state::set_cur(state::kFogBombs, 3);
    terrain::throw_fog_bomb();
    EXPECT_EQ(game.fog[1].x, 409);
    EXPECT_EQ(game.fog[1].rounds, 5);
    EXPECT_EQ(game.fog[100].rounds, 0);
    // A cloud gone leaves its slot to the next one.
    game.fog[57].rounds = 0;
    terrain::throw_fog_bomb();
    EXPECT_EQ(game.fog[57].rounds, 5);
    EXPECT_EQ(game.fog[100].rounds, 0);
}

// The first round of a cloud ends at the next start of a round, so the thrower's row decides
// how long it stays: player 1's lasts almost five whole rounds, the last player's one turn less
// than four rounds more.
TEST_F(Fog, HowLongACloudStaysDependsOnTheThrowersRow) {
    const struct {
        int row;
        int turns_ended;  // turns that end while the cloud is there
    } cases[] = {{1, 15}, {2, 14}, {3, 13}};
    for (const auto& c : cases) {
        game.fog = {};
        game.players.current = c.row;
        terrain::throw_fog_bomb();
        int ended = 0;
        while (game.fog[1].rounds > 0 && ended < 100) {
            turns::end_of_turn();
            ended += 1;
        }
        EXPECT_EQ(ended, c.turns_ended) << c.row;
        EXPECT_EQ(game.players.current, 1) << c.row;
    }
}

}  // namespace
