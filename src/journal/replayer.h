// replayer.h: a journal played again. The answers from outside come from the journal instead of
// a person or the clock; everything else goes on to the platform underneath (the headless one,
// or windows on the screen to watch). Every turn end compares the game's check value with the
// journal's.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "journal/answering.h"
#include "journal/journal_file.h"
#include "journal/keeper.h"

namespace journal {

// Thrown from the answer or the turn end where the replay cannot go on.
struct ReplayStop {
    enum Why { JournalEnds, Differs } why;
    long turn;  // the turn in which it stopped, counted from 1
};

class Replayer : public AnsweringServices, public Keeper {
  public:
    // `show`: the platform underneath is a window to watch, paced by the journal's clock at
    // `speed` times the speed it was played at. The journal must outlive the replayer, which
    // reads its turns one at a time.
    Replayer(ui::Services& base, const Journal& journal, bool show = false, double speed = 1);
    ~Replayer() override;

    void game_begins() override;
    void turn_ends() override;

    const Journal& journal() const { return j_; }
    bool replaying() const { return replaying_; }
    long turns_checked() const { return turn_; }
    // No answer of the turn in progress is left over.
    bool turn_used_up() const;
    // The turn in progress, counted from 1.
    long turn() const { return turn_ + 1; }

    // The answers from outside pass answer(); a watched replay's events and window size are
    // its window's own, and its clock keeps the pace.
    bool next_event(ui::EventRecord& e) override;
    int64_t clock_ms() override;
    Size client_size(int win) override;
    void idle(int ms) override;
    void idle_for_input(int ms) override;

    bool written();
    static Replayer* active();

  private:
    Answer answer(Kind k, OwnAnswer own) override;
    // The next answer of kind k; stops the replay when the journal has none.
    Answer take(Kind k);
    void keep_pace(int64_t game_ms);
    // The next turn of the journal becomes the turn in progress.
    void next_turn();

    const Journal& j_;
    TurnReader reader_;
    Turn turn_answers_;                       // the answers of the turn in progress
    std::array<size_t, kKindCount> taken_{};  // of each kind, the answers used up
    bool show_;
    double speed_;
    bool replaying_ = false;
    long turn_ = 0;  // turns checked
    int64_t clock_ = 0;
    bool paced_ = false;
    int64_t real_start_ = 0, game_start_ = 0;
};

}  // namespace journal
