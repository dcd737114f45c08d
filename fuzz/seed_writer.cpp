// Writes the files the game writes itself into seed folders: the saved game of a running game,
// a high-score list with a few results, and the settings of the program-function dialog.
// Usage: brontal_fuzz_seeds OUTPUT_FOLDER (creates saved_game/, high_scores/, settings/ in it).
#include <cstdio>
#include <filesystem>

#include "app/startup.h"
#include "fuzz_support.h"
#include "journal/keeper.h"
#include "journal/recorder.h"
#include "outcome/result_offer.h"
#include "state/high_scores.h"
#include "state/player_table.h"
#include "state/random.h"
#include "state/saved_game.h"
#include "state/settings.h"

namespace fs = std::filesystem;

namespace {

// Anna ends her turn on the command bar, two computer players follow; after three turns the
// window closes.
class Player : public headless::HeadlessServices {
  public:
    const journal::Recorder* recorder = nullptr;
    bool next_event(ui::EventRecord& e) override {
        if (HeadlessServices::next_event(e)) return true;
        e = {};
        if (state::game.picture_message_shown || (recorder && recorder->turns() >= 3)) {
            e.kind = state::game.picture_message_shown ? 2 : 4;
            e.message = state::game.picture_message_shown ? ui::kLeftButtonDown : 0;
            e.window = ui::kMainWindow;
            return true;
        }
        return false;
    }
};

// A journal of a short game on the map of zeros the fuzz runs have.
void write_journal(const fs::path& folder) {
    Player player;
    player.record_ops = false;
    player.mouse_script = {{0, 0, 0}, {20, 321, 1}, {20, 321, 0}};
    journal::Recorder recorder(player, 3, 0xABCD, "");
    player.recorder = &recorder;
    journal::install_keeper(&recorder);
    ui::set_services(&recorder);
    state::game = state::Game{};
    state::seed_random(3);
    try {
        app::start_game_tables();
        state::game.players.count = 0;
        for (const char* name : {"Anna", "Computer 1", "Computer 2"}) {
            state::add_row();
            state::write_text(state::game.players.count, state::kName, name);
        }
        app::play_game();
    } catch (const ui::ProgramEnd&) {
        recorder.close();
    }
    journal::install_keeper(nullptr);
    ui::set_services(nullptr);
    std::error_code ec;
    fs::create_directories(folder, ec);
    std::FILE* f = std::fopen((folder / "three-turns.jnl").c_str(), "wb");
    if (!f) return;
    std::fwrite(recorder.text().data(), 1, recorder.text().size(), f);
    std::fclose(f);
}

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

    write_journal(out / "journal");
    return 0;
}
