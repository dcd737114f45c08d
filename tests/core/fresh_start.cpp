// Every core test starts as the game does when it has just been started: a fresh game, the
// random source at its start-up seed with no script and no record, and a current folder of its
// own that is empty; so no test sees what another test in the same process left behind (files
// in the folder the binary was started in, the generator's position, the game's tables).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "state/game.h"
#include "state/random.h"

namespace {

class FreshStart : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        std::error_code failed;
        home_ = std::filesystem::current_path(failed);
        std::string name =
            (std::filesystem::temp_directory_path() / "brontal_test_XXXXXX").string();
        folder_ = mkdtemp(name.data()) ? name : "";
        if (!folder_.empty()) std::filesystem::current_path(folder_, failed);
        state::game = state::Game{};
        state::seed_random(0);
        state::clear_random_script();
        state::keep_random_draws(false);
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        std::error_code ignored;
        if (!home_.empty()) std::filesystem::current_path(home_, ignored);
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
        folder_.clear();
    }

    std::filesystem::path home_, folder_;
};

[[maybe_unused]] const bool installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshStart);
    return true;
}();

}  // namespace
