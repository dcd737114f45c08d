// replay.h: a journal played again from where it begins, to its end or its first difference.
#pragma once

#include <string>

#include "journal/journal_file.h"
#include "ui/services.h"

namespace app {

struct ReplayResult {
    enum Outcome {
        Complete,     // every turn held and the game ended where the journal ends
        JournalEnds,  // every turn held up to where the journal stops (cut, or the game crashed)
        Differs,      // the game went another way in `turn`
        Refused       // the journal does not fit this game (another map, a damaged start)
    } outcome = Refused;
    long turns_checked = 0;
    long turn = 0;        // Differs, JournalEnds: the turn in which the replay stopped
    std::string message;  // German, for the player
};

// Plays `j` on `base` (the headless platform, or windows to watch with `show`) and leaves the
// game as it stands at the end. Writes no file of the player's.
ReplayResult replay_journal(const journal::Journal& j, ui::Services& base, bool show = false,
                            double speed = 1);

// A sentence that says how a replay ended, for the player.
std::string describe(const ReplayResult& r, const journal::Journal& j);

}  // namespace app
