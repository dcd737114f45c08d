// The random source: a defined generator, scripted values, the record of draws, its state.
#include "state/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "draw_record.h"

namespace {

using state::RandomState;

class RandomTest : public ::testing::Test {
  protected:
    void SetUp() override {
        state::clear_random_script();
        state::clear_random_draws();
    }
    void TearDown() override {
        state::clear_random_script();
        state::clear_random_draws();
    }
    const DrawRecord draw_record;
};

// The published first outputs of xoshiro256** from the state {1, 2, 3, 4}.
TEST_F(RandomTest, GeneratorIsXoshiro256StarStar) {
    RandomState s{1, 2, 3, 4};
    const std::vector<uint64_t> expected{11520u, 0u, 1509978240u, 1215971899390074240u};
    for (uint64_t want : expected) EXPECT_EQ(state::next_random_word(s), want);
}

// A draw's fraction is the top 53 bits of the next word; scaled by n and cut to a whole number.
TEST_F(RandomTest, DrawTakesTheTop53BitsOfTheNextWord) {
    ASSERT_TRUE(state::set_random_state({1, 2, 3, 4}));
    RandomState copy{1, 2, 3, 4};
    for (int n : {1, 7, 100, 1000000, 2147483647}) {
        const uint64_t word = state::next_random_word(copy);
        const int want = static_cast<int>(std::floor(double(word >> 11) * 0x1.0p-53 * n));
        EXPECT_EQ(state::Random(n), want) << "n = " << n;
    }
}

// The same seed gives the same draws; splitmix64 spreads seed 0 into a state that is not zero.
TEST_F(RandomTest, SeedFixesEveryDrawAndStateRestoresThem) {
    state::seed_random(0);
    EXPECT_NE(state::random_state(), (RandomState{0, 0, 0, 0}));
    state::seed_random(12345);
    const RandomState start = state::random_state();
    std::vector<int> first;
    for (int i = 0; i < 50; ++i) first.push_back(state::Random(1000));
    state::seed_random(12345);
    std::vector<int> again;
    for (int i = 0; i < 50; ++i) again.push_back(state::Random(1000));
    EXPECT_EQ(first, again);
    ASSERT_TRUE(state::set_random_state(start));
    std::vector<int> restored;
    for (int i = 0; i < 50; ++i) restored.push_back(state::Random(1000));
    EXPECT_EQ(first, restored);
    // A state of zeros would draw zeros for ever: refused, the state stays.
    const RandomState now = state::random_state();
    EXPECT_FALSE(state::set_random_state({0, 0, 0, 0}));
    EXPECT_EQ(state::random_state(), now);
}

// Scripted values come first (reduced into range), then the generator resumes where it was;
// the record holds each draw's n in order, scripted and drawn alike, until it is cleared.
TEST_F(RandomTest, ScriptComesFirstAndTheRecordKeepsEveryN) {
    state::seed_random(9);
    RandomState copy = state::random_state();
    state::script_random({1, 2, 13, -1});
    EXPECT_EQ(state::Random(10), 1);
    EXPECT_EQ(state::Random(20), 2);
    EXPECT_EQ(state::Random(5), 3);
    EXPECT_EQ(state::Random(4), 3);
    EXPECT_EQ(state::random_state(), copy) << "a scripted value moved the generator";
    const int drawn = state::Random(30);
    EXPECT_EQ(drawn,
              static_cast<int>(double(state::next_random_word(copy) >> 11) * 0x1.0p-53 * 30));
    EXPECT_EQ(state::Random(0), 0);
    EXPECT_EQ(state::random_draws(), (std::vector<int>{10, 20, 5, 4, 30, 0}));
    state::clear_random_draws();
    EXPECT_TRUE(state::random_draws().empty());
    state::Random(3);
    EXPECT_EQ(state::random_draws(), (std::vector<int>{3}));
}

// The record of draws is the tests': kept only while one turns it on, empty from then, given up
// again when it is turned off.
TEST(DrawRecordKept, OnlyWhileATestTurnsItOn) {
    state::keep_random_draws(false);
    state::script_random({1, 2, 3, 4});
    state::Random(7);
    EXPECT_TRUE(state::random_draws().empty()) << "a draw was kept with the record off";
    {
        const DrawRecord record;
        EXPECT_TRUE(state::random_draws().empty()) << "the record starts empty";
        state::Random(9);
        state::Random(11);
        EXPECT_EQ(state::random_draws(), (std::vector<int>{9, 11}));
    }
    EXPECT_TRUE(state::random_draws().empty()) << "turned off, the record is given up";
    state::Random(13);
    EXPECT_TRUE(state::random_draws().empty());
    state::clear_random_script();
}

}  // namespace
