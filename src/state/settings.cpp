#include "state/settings.h"

#include <algorithm>

#include "state/game.h"
#include "state/numbers.h"
#include "state/text_file.h"

namespace state {

namespace {
constexpr int kSlots = 20;
}  // namespace

// Called by start-up. Lines beyond the twentieth are ignored. A file that cannot be read, or
// holds a line longer than the game writes, counts as missing, so a later "Speichern" writes
// all twenty lines again.
void read_settings_file() {
    TextReader in(kSettingsFile);
    if (!in.opened() || in.overlong()) {
        game.settings_count = kSlots;
        game.players.count = 2;
        return;
    }
    game.settings_count = 0;
    while (!in.eof() && game.settings_count < kSlots)
        game.settings[++game.settings_count] = in.read_line();
    // Only a default: game setup or the loaded game sets the real count.
    game.players.count =
        static_cast<int>(std::clamp(text_to_number(game.settings[10]), 0.0, double(kMaxPlayers)));
}

GameMode game_mode() {
    const std::string& line = game.settings[kModeLine];
    for (GameMode m :
         {GameMode::OnePlayer, GameMode::SeveralPlayers, GameMode::Mailbox, GameMode::Network})
        if (line == mode_text(m)) return m;
    return GameMode::None;
}

std::string mode_text(GameMode mode) {
    return mode == GameMode::None ? "" : std::to_string(static_cast<int>(mode));
}

void set_game_mode(GameMode mode) {
    game.settings[kModeLine] = mode_text(mode);
}

// Called by "Speichern" in the program-function dialog.
bool write_settings_file() {
    game.settings[1] = "Version 1.02";
    TextWriter out;
    for (int i = 1; i <= game.settings_count && i <= kSlots; ++i) out.write_line(game.settings[i]);
    return out.commit(kSettingsFile);
}

}  // namespace state
