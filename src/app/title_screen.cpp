#include "app/title_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "app/mailbox.h"
#include "app/startup.h"
#include "dialogs/dialog_events.h"
#include "dialogs/options_dialog.h"
#include "display/battle_display.h"
#include "display/sound.h"
#include "display/title_picture.h"
#include "landscape/in_play.h"
#include "state/game.h"
#include "state/map.h"
#include "state/numbers.h"
#include "state/player_table.h"
#include "state/saved_game.h"
#include "state/settings.h"
#include "ui/events.h"
#include "ui/services.h"

namespace app {

using state::game;

namespace {

constexpr int64_t kSoundEvery = 5000;

// "Altes Spiel": true when the saved game was loaded; otherwise the player is told why not.
bool resume_old_game() {
    switch (resume_by_mail()) {
        case ResumeByMail::Resumed:
            return true;
        case ResumeByMail::Refused:
            return false;
        case ResumeByMail::NotByMail:
            break;
    }
    switch (landscape::resume_saved_game()) {
        case state::LoadResult::Loaded:
            return true;
        case state::LoadResult::Missing:
            ui::message_box(1, "Kein altes Spiel gefunden!", 1, " Ok ");
            return false;
        case state::LoadResult::Damaged:
            ui::message_box(1, "Der Spielstand ist beschädigt und wurde nicht geladen.", 1, " Ok ");
            return false;
    }
    return false;
}

// The number a settings line begins with, as a whole number within [low, high].
int settings_number(int line, int low, int high) {
    // Clamped while still a double, so a huge number cannot overflow the cast to int. Within 1 to
    // 16, "7.9" gives 7, "0" gives 1 and "40" gives 16.
    const double v = std::trunc(state::text_to_number(game.settings[line]));
    return static_cast<int>(std::clamp(v, double(low), double(high)));
}

}  // namespace

// The title window, its sound every few seconds, until the player resumes the saved game, opens
// a turn file or starts anew. Called by start-up after the game's tables.
void title_screen() {
    ui::Services& ui = ui::services();
    const ui::Size screen = ui.screen_size();
    game.title_screen_w = screen.w;
    game.title_screen_h = screen.h;
    ui.open_window(ui::kTitleWindow, ui::WindowStyle::Title, "Brontal Version 1.02",
                   {(screen.w - display::kTitleW) / 2, (screen.h - display::kTitleH) / 2,
                    display::kTitleW, display::kTitleH});
    game.title_done = false;
    // Zero makes the sound due on the first pass; after that it is due kSoundEvery milliseconds
    // after each play.
    game.next_title_sound = 0;
    display::draw_title_screen();
    while (!game.title_done) {
        if (game.sound_available && ui.clock_ms() > game.next_title_sound) {
            display::PlaySound("treffer.wav");
            game.next_title_sound = ui.clock_ms() + kSoundEvery;
        }
        // Any mouse button counts.
        const ui::MouseState m = ui.mouse_state(ui::kTitleWindow);
        if (m.buttons != 0) {
            const TitleClick click = title_click(m.x, m.y);
            if (click == TitleClick::OldGame) {
                // A failed load leaves title_done false, so the title stays and the player can
                // choose again.
                if (resume_old_game()) game.title_done = true;
            } else if (click == TitleClick::TurnFile) {
                if (open_turn_file()) game.title_done = true;
            } else if (click == TitleClick::NewStart) {
                game.title_done = true;
                dialogs::OpenCommandDialog(display::Dialog::ProgramFunction);
            }
        }
        // Leaves before the wait below, which would otherwise hold up the next step until another
        // event or the next sound.
        if (game.title_done) break;
        // With sound the wait needs a deadline, or the next sound would be late when no event
        // comes.
        if (game.sound_available)
            ui::wait_pass_until(game.next_title_sound);
        else
            ui::wait_pass();
    }
    ui.media_command("close bong");
    game.sound_open = false;
}

// The bounds are strict, so edge pixels do not count: "Altes Spiel" takes x 19 to 123 and y 308 to
// 342. A point outside all three fields gives None.
TitleClick title_click(int x, int y) {
    if (18 < x && x < 124 && 307 < y && y < 343) return TitleClick::OldGame;
    if (77 < x && x < 185 && 365 < y && y < 401) return TitleClick::NewStart;
    if (display::kTurnFilePanel.x < x && x < display::kTurnFilePanel.x + 106 && 307 < y && y < 343)
        return TitleClick::TurnFile;
    return TitleClick::None;
}

// The players of a new game, from the mode chosen, once the program-function dialog has
// closed.
void create_players() {
    const state::GameMode mode = state::game_mode();
    const bool one_player = mode == state::GameMode::OnePlayer;
    // Against the computer: 1 to 16 opponents of line 9, of the strength in line 12. By mail
    // ("3") the players are named as at one computer; each plays at their own.
    const bool at_one_table =
        mode == state::GameMode::SeveralPlayers || mode == state::GameMode::Mailbox;
    const int count = one_player     ? settings_number(9, 1, 16) + 1
                      : at_one_table ? settings_number(10, 2, 16)
                                     : 1;
    game.players.count = count;
    const double line12 = state::text_to_number(game.settings[12]);
    const int strength = line12 >= 1 && line12 < 4 ? static_cast<int>(line12) : 2;
    int group = 1;  // preselected in the next names dialog: yellow, blue, white, green, ...
    for (int k = 1; k <= count; ++k) {
        if (k > 1 && one_player) {
            state::write_text(k, state::kName, "Computer " + std::to_string(k - 1));
            state::initialise_row(k);
            state::write_number(k, state::kComputerStrength, strength);
            group = 4;
            continue;
        }
        const dialogs::NameEntry entry = dialogs::RunPlayerNamesDialog(
            ui::kTitleWindow, {game.title_screen_w, game.title_screen_h},
            "   Namen von Spieler " + std::to_string(k), group);
        group = group % 4 + 1;
        if (entry.group) state::write_number(k, state::kGroup, entry.group);
        state::initialise_row(k);
        state::write_text(k, state::kName, entry.name);
    }
    ui::services().close_window(ui::kTitleWindow);
}

}  // namespace app
