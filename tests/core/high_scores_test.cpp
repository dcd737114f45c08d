#include "state/high_scores.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "outcome/result_offer.h"
#include "scratch_folder.h"
#include "small_game.h"
#include "state/numbers.h"
#include "state/text_file.h"

namespace {

using state::game;

class HighScores : public SmallGame {
  protected:
    // Ranks 1 to 50 with 500, 490, ... 10 points, named R1 to R50.
    static void fill_list() {
        for (int i = 1; i <= 50; ++i)
            game.high_scores[i] = {"R" + std::to_string(i), 510.0 - 10 * i};
    }
    static std::vector<std::string> lines(const std::string& text) {
        std::vector<std::string> out;
        size_t at = 0;
        while (at < text.size()) {
            size_t end = text.find("\r\n", at);
            if (end == std::string::npos) end = text.size();
            out.push_back(text.substr(at, end - at));
            at = end + 2;
        }
        return out;
    }
    static std::string join(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& l : lines) text += l + "\r\n";
        return text;
    }

    ScratchFolder folder;
};

TEST_F(HighScores, TheFirstResultTakesPlaceOneAndIsWritten) {
    outcome::offer_result("Anna", 25);
    ASSERT_EQ(platform.boxes.size(), 1u);
    EXPECT_EQ(platform.boxes[0].symbol, 0);
    EXPECT_EQ(platform.boxes[0].text,
              "    Deine Spitzenleistung wird in die Ehrenliste mit aufgenommen!|"
              "    Du hast mit 25 Punkten den 1. Platz erreicht.");
    EXPECT_EQ(platform.boxes[0].default_button, 1);
    EXPECT_EQ(platform.boxes[0].buttons, " Danke ");

    const std::string text = ScratchFolder::read_file("high.dat");
    const std::vector<std::string> l = lines(text);
    ASSERT_EQ(l.size(), 101u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    EXPECT_EQ(l[0], "Anna");
    EXPECT_EQ(l[1], "25");
    for (int i = 2; i <= 50; ++i) {
        EXPECT_EQ(l[2 * i - 2], "") << i;
        EXPECT_EQ(l[2 * i - 1], "0") << i;
    }
    EXPECT_EQ(l[100], std::to_string(state::high_score_check_value({"", 0})));
    EXPECT_FALSE(std::filesystem::exists("high.dat.tmp"));
}

TEST_F(HighScores, RankingOfANewResult) {
    const struct {
        double points;
        int rank;  // 0: not entered
    } cases[] = {
        {10, 50},          // equal to the last entry: enters and pushes it out
        {9, 0},            // below the last entry
        {480, 3},          // equal to rank 3: above the older result
        {485, 3},          // between ranks 2 and 3
        {500, 1},          // equal to the best
        {501, 1}, {0, 0},  // no points never enter
        {-5, 0},  {0.5, 0}, {10.5, 50},
    };
    for (const auto& c : cases) {
        fill_list();
        platform.boxes.clear();
        std::filesystem::remove("high.dat");
        outcome::offer_result("Neu", c.points);
        if (c.rank == 0) {
            EXPECT_TRUE(platform.boxes.empty()) << c.points;
            EXPECT_FALSE(std::filesystem::exists("high.dat")) << c.points;
            for (int i = 1; i <= 50; ++i)
                EXPECT_EQ(game.high_scores[i].name, "R" + std::to_string(i));
            continue;
        }
        EXPECT_EQ(game.high_scores[c.rank].name, "Neu") << c.points;
        EXPECT_EQ(game.high_scores[c.rank].points, c.points) << c.points;
        // The ranks above keep their entries, the ranks below move down by one.
        for (int i = 1; i < c.rank; ++i)
            EXPECT_EQ(game.high_scores[i].name, "R" + std::to_string(i));
        for (int i = c.rank + 1; i <= 50; ++i)
            EXPECT_EQ(game.high_scores[i].name, "R" + std::to_string(i - 1)) << c.points;
        ASSERT_EQ(platform.boxes.size(), 1u);
        EXPECT_NE(platform.boxes[0].text.find("Du hast mit " + state::number_to_text(c.points) +
                                              " Punkten den " + std::to_string(c.rank) +
                                              ". Platz erreicht."),
                  std::string::npos);
        EXPECT_TRUE(std::filesystem::exists("high.dat"));
    }
}

TEST_F(HighScores, OnePlayerMayHoldSeveralEntries) {
    outcome::offer_result("Anna", 30);
    outcome::offer_result("Anna", 20);
    outcome::offer_result("Bert", 30);
    EXPECT_EQ(game.high_scores[1].name, "Bert");
    EXPECT_EQ(game.high_scores[2].name, "Anna");
    EXPECT_EQ(game.high_scores[2].points, 30);
    EXPECT_EQ(game.high_scores[3].name, "Anna");
    EXPECT_EQ(game.high_scores[3].points, 20);
}

TEST_F(HighScores, TheListIsReadBackAtTheNextStart) {
    fill_list();
    game.high_scores[50] = {"Zoë, \"die Letzte\"", 10};
    ASSERT_TRUE(state::write_high_scores());
    game.high_scores = {};
    state::load_high_scores();
    EXPECT_EQ(game.high_scores[1].name, "R1");
    EXPECT_EQ(game.high_scores[1].points, 500);
    EXPECT_EQ(game.high_scores[50].name, "Zoë, \"die Letzte\"");
    EXPECT_EQ(game.high_scores[50].points, 10);
    EXPECT_TRUE(std::filesystem::exists("high.dat"));

    // Without the file the list is empty.
    std::filesystem::remove("high.dat");
    state::load_high_scores();
    EXPECT_EQ(game.high_scores[1].name, "");
    EXPECT_EQ(game.high_scores[1].points, 0);
    EXPECT_FALSE(std::filesystem::exists("high.dat"));
}

// A file changed outside the game, cut short or with an unreadable number keeps its names,
// loses its points and is deleted.
TEST_F(HighScores, AChangedOrDamagedFileIsDiscarded) {
    fill_list();
    ASSERT_TRUE(state::write_high_scores());
    const std::vector<std::string> good = lines(ScratchFolder::read_file("high.dat"));
    using Change = std::function<void(std::vector<std::string>&)>;
    const struct {
        const char* what;
        Change change;
        bool kept;
    } cases[] = {
        {"unchanged", [](auto&) {}, true},
        {"line feeds alone", [](auto&) {}, true},
        {"rank 3 changed (the check covers the last entry alone)", [](auto& l) { l[5] = "999"; },
         true},
        {"name 50 changed", [](auto& l) { l[98] = "R51"; }, false},
        {"points 50 changed", [](auto& l) { l[99] = "11"; }, false},
        {"check value changed",
         [](auto& l) { l[100] = std::to_string((std::stoi(l[100]) + 1) % 65536); }, false},
        {"check value missing", [](auto& l) { l.pop_back(); }, false},
        {"only 50 lines", [](auto& l) { l.resize(50); }, false},
        {"empty", [](auto& l) { l.clear(); }, false},
        {"unreadable points", [](auto& l) { l[13] = "viel"; }, false},
        {"points not as written", [](auto& l) { l[13] = "0440"; }, false},
        {"check value beyond 16 bits",
         [](auto& l) { l[100] = std::to_string(std::stoi(l[100]) + 65536); }, false},
        {"a name longer than any line the game writes",
         [](auto& l) { l[4] = std::string(state::kLongestLine + 1, 'n'); }, false},
    };
    for (const auto& c : cases) {
        std::vector<std::string> l = good;
        c.change(l);
        std::string text = join(l);
        if (std::string(c.what) == "line feeds alone") {
            text.clear();
            for (const std::string& line : l) text += line + "\n";
        }
        ScratchFolder::write_file("high.dat", text);
        game.high_scores = {};
        state::load_high_scores();
        EXPECT_EQ(std::filesystem::exists("high.dat"), c.kept) << c.what;
        if (!l.empty()) {
            EXPECT_EQ(game.high_scores[1].name, "R1") << c.what;
        }
        if (c.kept) {
            EXPECT_EQ(game.high_scores[1].points, 500) << c.what;
            continue;
        }
        for (int i = 0; i <= 50; ++i)
            EXPECT_EQ(game.high_scores[i].points, 0) << c.what << " " << i;
    }
    // A foreign file of any bytes at all gives the empty list.
    std::string noise;
    for (int i = 0; i < 5000; ++i) noise += char((i * 7919) % 256);
    ScratchFolder::write_file("high.dat", noise);
    state::load_high_scores();
    for (int i = 0; i <= 50; ++i) EXPECT_EQ(game.high_scores[i].points, 0);
    EXPECT_FALSE(std::filesystem::exists("high.dat"));
    // A file of one line of 2 MB: no name longer than a line the game writes.
    ScratchFolder::write_file("high.dat", std::string(2u << 20, 'x'));
    state::load_high_scores();
    for (int i = 0; i <= 50; ++i) {
        EXPECT_EQ(game.high_scores[i].points, 0);
        EXPECT_LE(game.high_scores[i].name.size(), state::kLongestLine) << i;
    }
    EXPECT_FALSE(std::filesystem::exists("high.dat"));
}

TEST_F(HighScores, ANameStaysOneLineOfTheFile) {
    outcome::offer_result("Anna\r\nBert", 30);
    game.high_scores = {};
    state::load_high_scores();
    EXPECT_EQ(game.high_scores[1].name, "Anna  Bert");
    EXPECT_EQ(game.high_scores[1].points, 30);
}

// A CR inside a line is no line end when the list is read, but the writer turns it into a
// blank; the check value is over the name as written, so the list is still sound next time.
TEST_F(HighScores, ANameWithACrFromTheFileMovesToTheLastPlaceAndStaysSound) {
    fill_list();
    game.high_scores[49].name = "R\r49";
    std::vector<std::string> l;
    for (int i = 1; i <= 50; ++i) {
        l.push_back(game.high_scores[i].name);
        l.push_back(state::number_to_text(game.high_scores[i].points));
    }
    l.push_back(std::to_string(state::high_score_check_value(game.high_scores[50])));
    ScratchFolder::write_file("high.dat", join(l));
    game.high_scores = {};
    state::load_high_scores();
    ASSERT_EQ(game.high_scores[49].name, "R\r49");
    outcome::offer_result("Neu", 1000);
    game.high_scores = {};
    state::load_high_scores();
    EXPECT_EQ(game.high_scores[1].name, "Neu");
    EXPECT_EQ(game.high_scores[50].name, "R 49");
    EXPECT_EQ(game.high_scores[50].points, 20);
    EXPECT_TRUE(std::filesystem::exists("high.dat"));
}

// The check value is 4711 carried through h = (31 h + byte) mod 65536 over the last entry's
// name, a line feed and its points as written. The values below were worked out by hand, so a
// changed rule, which would wipe every list players already have, fails here.
TEST_F(HighScores, TheCheckValueIsPinned) {
    const struct {
        const char* name;
        double points;
        int check;
    } cases[] = {{"", 0, 5645}, {"Anna", 25, 14534}, {"Bert", 7, 3897}, {"Jörg", 1234.5, 58536}};
    for (const auto& c : cases)
        EXPECT_EQ(state::high_score_check_value({c.name, c.points}), c.check) << c.name;
    // A list written by hand with that value loads with its points.
    std::vector<std::string> l;
    for (int i = 1; i <= 49; ++i) l.insert(l.end(), {"R" + std::to_string(i), "30"});
    l.insert(l.end(), {"Anna", "25", "14534"});
    ScratchFolder::write_file("high.dat", join(l));
    state::load_high_scores();
    EXPECT_EQ(game.high_scores[1].points, 30);
    EXPECT_EQ(game.high_scores[50].name, "Anna");
    EXPECT_EQ(game.high_scores[50].points, 25);
    EXPECT_TRUE(std::filesystem::exists("high.dat"));
}

}  // namespace
