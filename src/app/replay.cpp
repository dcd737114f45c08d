#include "app/replay.h"

#include "app/mailbox.h"
#include "app/startup.h"
#include "journal/keeper.h"
#include "journal/replayer.h"
#include "journal/start_state.h"
#include "state/game.h"
#include "state/random.h"
#include "state/text_file.h"
#include "ui/events.h"

namespace app {

using state::game;

namespace {

constexpr const char* kTerrainFile = "felder.dat";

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

// The replayer keeps the journal; a game by mail also ends its turn there as it did when it
// was played (the box that named the turn file, then the end).
class ReplayKeeper : public journal::Keeper {
  public:
    explicit ReplayKeeper(journal::Replayer& r) : r_(r) {}
    void game_begins() override { r_.game_begins(); }
    void turn_ends() override {
        r_.turn_ends();
        end_replayed_turn_by_mail();
    }

  private:
    journal::Replayer& r_;
};

// "1 Zug stimmt", "3 Züge stimmen".
std::string turns_held(long n) {
    return n == 1 ? "1 Zug stimmt" : std::to_string(n) + " Züge stimmen";
}

}  // namespace

ReplayResult replay_journal(const journal::Journal& j, ui::Services& base, bool show,
                            double speed) {
    ReplayResult result;
    journal::Replayer replayer(base, j, show, speed);
    ReplayScope scope(replayer);
    ReplayKeeper keeper(replayer);
    journal::install_keeper(&keeper);
    game = state::Game{};
    state::clear_random_script();
    ui::event = {};
    try {
        // Start-up as the game ran it: the tables, the data files, the pictures.
        start_game_tables();
        // A new battlefield is generated here as it was where the game was played.
        result.message = journal::take_battlefield(j.header);
        if (!result.message.empty()) return result;
        if (journal::terrain_check() != j.header.terrain) {
            // Without its terrain file the land is flat: the data are missing here, the
            // journal may well be of this map.
            result.message =
                state::file_exists(kTerrainFile)
                    ? "Das Spielprotokoll gehört zu einer anderen Karte."
                    : std::string("Die Spieldatei ") + kTerrainFile + " fehlt in diesem Ordner.";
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
    const long n = r.turns_checked;
    // Turns are named by their number in the game, as the game names them: a journal that
    // goes on from a turn file begins with that game's next turn.
    const std::string turn = std::to_string(j.header.first_turn + r.turn - 1);
    switch (r.outcome) {
        case ReplayResult::Complete:
            return (n >= 2 ? "Alle " : "") + turns_held(n) + "; das Spiel endet wie im Protokoll.";
        case ReplayResult::JournalEnds:
            return turns_held(n) + "; das Protokoll endet in Zug " + turn + " nach Zeile " +
                   std::to_string(j.whole_lines) + " (Byte " + std::to_string(j.whole_bytes) + ")" +
                   (j.cut ? ", der Rest ist abgeschnitten." : ".");
        case ReplayResult::Differs:
            return "Das Spiel weicht in Zug " + turn + " vom Protokoll ab (" + turns_held(n) + ").";
        case ReplayResult::Refused:
            break;
    }
    return r.message;
}

}  // namespace app
