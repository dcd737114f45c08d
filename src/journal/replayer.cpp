#include "journal/replayer.h"

#include "journal/answers.h"
#include "state/saved_game.h"
#include "state/text_file.h"
#include "ui/events.h"

namespace journal {

namespace {

Replayer* active_replayer = nullptr;

// A replay writes no file of the player's: it answers as the game's own write was answered.
bool gate(const std::string&, const std::string&) {
    return active_replayer ? active_replayer->written() : false;
}

}  // namespace

Replayer::Replayer(ui::Services& base, const Journal& journal, bool show, double speed)
    : AnsweringServices(base),
      j_(journal),
      reader_(journal),
      show_(show),
      speed_(speed > 0 ? speed : 1) {}

Replayer::~Replayer() {
    if (active_replayer == this) {
        active_replayer = nullptr;
        state::set_write_gate(nullptr);
    }
}

Replayer* Replayer::active() {
    return active_replayer;
}

void Replayer::next_turn() {
    // Past the open turn there is nothing more: an empty turn that never ends.
    if (!reader_.next(turn_answers_)) turn_answers_.clear();
    taken_.fill(0);
}

void Replayer::game_begins() {
    replaying_ = true;
    turn_ = 0;
    clock_ = 0;
    reader_ = TurnReader(j_);
    next_turn();
    active_replayer = this;
    state::set_write_gate(gate);
}

bool Replayer::turn_used_up() const {
    // A watched replay's window has the size it has: the recorded sizes are left unused.
    for (int i = 0; i < kKindCount; ++i) {
        if (show_ && i == kind_index(static_cast<char>(Kind::ClientSize))) continue;
        if (taken_[i] < turn_answers_.answers[i].size()) return false;
    }
    return true;
}

void Replayer::turn_ends() {
    if (!replaying_) return;
    const Turn& t = turn_answers_;
    if (!t.ended) throw ReplayStop{ReplayStop::JournalEnds, turn_ + 1};
    if (!turn_used_up() || state::game_check_value() != t.check)
        throw ReplayStop{ReplayStop::Differs, turn_ + 1};
    turn_ += 1;
    next_turn();
}

Answer Replayer::take(Kind k) {
    Turn& t = turn_answers_;
    const int i = kind_index(static_cast<char>(k));
    auto& q = t.answers[i];
    if (taken_[i] == q.size()) {
        // The turn was written whole and the game asks for more than it had: it went another
        // way. Otherwise the journal simply ends here.
        const bool last = turn_ >= j_.ended_turns;
        throw ReplayStop{
            last && !t.ended && !j_.closed ? ReplayStop::JournalEnds : ReplayStop::Differs,
            turn_ + 1};
    }
    Answer& next = q[taken_[i]];
    if (--next.count > 0) return next;
    taken_[i] += 1;
    return std::move(next);
}

void Replayer::keep_pace(int64_t game_ms) {
    if (!show_) return;
    // The first call only ties the two clocks together; later times are measured from that pair.
    if (!paced_) {
        paced_ = true;
        real_start_ = base_->clock_ms();
        game_start_ = game_ms;
        return;
    }
    // With the clocks tied at game 5000 and real 80000 and a speed of 2, game time 7000 is due at
    // 81000. A replay running late does not wait at all.
    const int64_t due = real_start_ + static_cast<int64_t>((game_ms - game_start_) / speed_);
    for (int64_t now = base_->clock_ms(); now < due; now = base_->clock_ms()) {
        ui::EventRecord e;
        // Events of the real window are drained and dropped so that it stays responsive. The limit
        // of 100 lets the clock be looked at again even under a flood of events, and the wait
        // below lasts at most 30 ms for the same reason.
        for (int n = 0; n < 100 && base_->next_event(e); ++n) {
        }
        base_->idle(static_cast<int>(due - now < 30 ? due - now : 30));
    }
}

void Replayer::idle(int ms) {
    // While replaying, waiting is left to keep_pace, so a replay that is not shown runs as fast as
    // it can.
    if (!replaying_) base_->idle(ms);
}

void Replayer::idle_for_input(int ms) {
    if (!replaying_) base_->idle_for_input(ms);
}

bool Replayer::next_event(ui::EventRecord& e) {
    if (!replaying_) return base_->next_event(e);
    if (show_) {
        // The window's own events keep it alive; the game sees the journal's. Its size and
        // its repaints are this window's own: the view follows them, past the journal.
        ui::EventRecord own;
        for (int n = 0; n < 100 && base_->next_event(own); ++n)
            if (own.window == ui::kMainWindow &&
                (ui::is_size_kind(own.kind) || own.kind == ui::kRepaint))
                ui::handle_own_event(*base_, own);
    }
    // "No event" shares its place with the events and reads as kind -1.
    return event_from(take(Kind::Event), e);
}

Answer Replayer::answer(Kind k, OwnAnswer own) {
    return replaying_ ? take(k) : own();
}

int64_t Replayer::clock_ms() {
    if (!replaying_) return base_->clock_ms();
    clock_ += number_from(take(Kind::Clock));
    keep_pace(clock_);
    return clock_;
}

ui::Size Replayer::client_size(int win) {
    // A window to watch keeps its own size, as every computer of a network game does: the
    // recorded one was the size of another screen's window. The view then scrolls (and reads
    // the size) when this window needs it, so the recorded sizes are left unread.
    if (!replaying_ || show_) return base_->client_size(win);
    return size_from(take(Kind::ClientSize));
}

bool Replayer::written() {
    return flag_from(take(Kind::FileWritten));
}

}  // namespace journal
