// Writes the files the game writes itself into seed folders: the saved game of a running game,
// a high-score list with a few results, and the settings of the program-function dialog.
// Usage: brontal_fuzz_seeds OUTPUT_FOLDER (creates saved_game/, high_scores/, settings/ in it).
#include <cstdio>
#include <filesystem>

#include "fuzz_support.h"
#include "outcome/result_offer.h"
#include "state/high_scores.h"
#include "state/saved_game.h"
#include "state/settings.h"

namespace fs = std::filesystem;

namespace {
void keep(const char* file, const fs::path& folder, const char* as) {
    std::error_code ec;
    if (!fs::exists(file)) return;  // that writer is not in the game yet
    fs::create_directories(folder, ec);
    fs::copy_file(file, folder / as, fs::copy_options::overwrite_existing, ec);
    if (ec) std::fprintf(stderr, "%s: %s\n", file, ec.message().c_str());
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const fs::path out = fs::absolute(argv[1]);
    fuzz::Run run;
    fuzz::sample_game();

    state::save_game();
    keep("sp_stand.dat", out / "saved_game", "running.dat");

    outcome::offer_result("Anna", 25);
    keep("high.dat", out / "high_scores", "one.dat");
    outcome::offer_result("Computer Bernd", 140);
    outcome::offer_result("Anna", 25);
    outcome::offer_result("Gruß, Carla", 3);
    keep("high.dat", out / "high_scores", "four.dat");

    state::write_settings_file();
    keep("panzer.log", out / "settings", "saved.log");
    return 0;
}
