#include "app/replay.h"

#include "app/startup.h"
#include "journal/keeper.h"
#include "journal/replayer.h"
#include "journal/start_state.h"
#include "state/game.h"
#include "state/random.h"
#include "ui/events.h"

namespace app {

using state::game;

namespace {

// The keeper, the platform and the event of the game before the replay, back when it ends.
class ReplayScope {
  public:
    explicit ReplayScope(journal::Replayer& r) : keeper_(journal::keeper()) {
        journal::install_keeper(&r);
        ui::set_services(&r);
    }
    ~ReplayScope() {
        journal::install_keeper(keeper_);
        ui::set_services(nullptr);
        ui::event = {};
    }

  private:
    journal::Keeper* keeper_;
};

}  // namespace

ReplayResult replay_journal(const journal::Journal& j, ui::Services& base, bool show,
                            double speed) {
    ReplayResult result;
    journal::Replayer replayer(base, j, show, speed);
    ReplayScope scope(replayer);
    game = state::Game{};
    state::clear_random_script();
    ui::event = {};
    try {
        // Start-up as the game ran it: the tables, the data files, the pictures.
        start_game_tables();
        if (journal::terrain_check() != j.header.terrain) {
            result.message = "Das Spielprotokoll gehört zu einer anderen Karte.";
            return result;
        }
        std::string reason;
        if (!journal::apply_start_state(j.header.start, reason) ||
            !state::set_random_state(j.header.random)) {
            result.message =
                reason.empty() ? "Der Spielstand im Protokoll ist beschädigt." : reason + ".";
            return result;
        }
        play_game();
    } catch (const ui::ProgramEnd&) {
        // The game ended: as it did when it was played, if nothing of the journal is left.
        result.turns_checked = replayer.turns_checked();
        result.turn = replayer.turn();
        const bool last = replayer.turns_checked() == j.ended_turns;
        result.outcome = last && replayer.turn_used_up()
                             ? (j.closed ? ReplayResult::Complete : ReplayResult::JournalEnds)
                             : ReplayResult::Differs;
    } catch (const journal::ReplayStop& stop) {
        result.turns_checked = replayer.turns_checked();
        result.turn = stop.turn;
        result.outcome = stop.why == journal::ReplayStop::JournalEnds ? ReplayResult::JournalEnds
                                                                      : ReplayResult::Differs;
    }
    result.message = describe(result, j);
    return result;
}

std::string describe(const ReplayResult& r, const journal::Journal& j) {
    const std::string turns = std::to_string(r.turns_checked);
    switch (r.outcome) {
        case ReplayResult::Complete:
            return "Alle " + turns + " Züge stimmen; das Spiel endet wie im Protokoll.";
        case ReplayResult::JournalEnds:
            return turns + " Züge stimmen; das Protokoll endet in Zug " + std::to_string(r.turn) +
                   " nach Zeile " + std::to_string(j.whole_lines) + " (Byte " +
                   std::to_string(j.whole_bytes) + ")" +
                   (j.cut ? ", der Rest ist abgeschnitten." : ".");
        case ReplayResult::Differs:
            return "Das Spiel weicht in Zug " + std::to_string(r.turn) + " vom Protokoll ab (" +
                   turns + " Züge stimmen).";
        case ReplayResult::Refused:
            break;
    }
    return r.message;
}

}  // namespace app
