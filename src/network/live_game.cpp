#include "network/live_game.h"

#include <algorithm>

#include "journal/answers.h"
#include "network/own_view.h"
#include "network/session_lobby.h"
#include "state/game.h"
#include "state/player_table.h"
#include "state/saved_game.h"

namespace network {

using journal::Answer;
using journal::Kind;
using state::game;

namespace {

// Answers of one joined game that wait for their turn: far more than a turn ever needs.
constexpr size_t kMaxQueued = 4u << 20;
constexpr size_t kFlushBytes = 32 * 1024;
constexpr int64_t kFlushMs = 10;
constexpr size_t kKeptStates = 8;
constexpr size_t kMaxWaitingChecks = 64;
// How long every screen waits for a player whose computer has gone before the computer of the
// game plays that seat.
constexpr int64_t kTakeOverMs = 60000;
const char* const kTitle = "Brontal Version 1.02";

size_t entry_bytes(const Entry& e) {
    return 12 + e.answer.text.size() + 10 * size_t(journal::kind_numbers(e.kind));
}

// Adds an answer to a list of them: one that repeats the last counts it once more.
bool repeats_last(std::vector<Entry>& list, size_t from, const Entry& e) {
    if (list.size() <= from || list.back().kind != e.kind || list.back().answer != e.answer ||
        list.back().answer.count >= (1 << 20))
        return false;
    list.back().answer.count += e.answer.count;
    return true;
}

}  // namespace

LiveGame::LiveGame(Session& s, uint32_t turn, StateInbox inbox)
    : s_(s), turn_(turn), inbox_(std::move(inbox)), last_turn_start_(inbox_.bytes) {}

void LiveGame::catch_up_from_here() {
    local_only_ = true;
    catching_up_ = true;
    caught_up_mark_ = false;
}

void LiveGame::battlefield_open() {
    local_only_ = false;
    if (s_.role_ == Session::Role::Host) turn_log_from_ = turn_log_.size();
}

int LiveGame::acting() const {
    if (!state::turn_held()) return kHostPeer;
    const double seat = state::read_number(game.players.current, state::kNetworkSeat);
    return seat >= 1 && seat <= kMaxPeers ? int(seat) : kHostPeer;
}

bool LiveGame::answers_of_this_turn_wait() {
    if (s_.links_.empty()) return false;
    const Link& h = s_.links_.front();
    size_t skip = h.next_entry;
    for (const Message& m : h.answers) {
        if (m.turn == turn_ && skip < m.entries.size()) return true;
        skip = 0;
    }
    return false;
}

bool LiveGame::local_acting() {
    stand_in_ = false;
    if (local_only_) return true;
    if (catching_up_) {
        if (!caught_up_mark_ || answers_of_this_turn_wait()) return false;
        catching_up_ = false;
        s_.note("eingeholt: weiter bei Zug " + std::to_string(turn_));
    }
    const bool host = s_.role_ == Session::Role::Host;
    // A turn the computer took over stays the host's to its end, even once its player is back.
    if (game.stand_in_turn) {
        stand_in_ = host;
        return stand_in_;
    }
    const int who = acting();
    if (who == s_.me_) return true;
    stand_in_ = host && stands_in_for(who);
    return stand_in_;
}

// --- The answers of the acting computer ----------------------------------------------------

void LiveGame::relay(int from, const Entry& e) {
    if (out_from_ != from || out_turn_ != turn_) flush();
    out_from_ = from;
    out_turn_ = turn_;
    if (s_.role_ == Session::Role::Host && !repeats_last(turn_log_, turn_log_from_, e))
        turn_log_.push_back(e);
    if (repeats_last(out_, 0, e)) return;
    out_.push_back(e);
    out_bytes_ += entry_bytes(e);
    if (out_bytes_ > kFlushBytes || out_.size() > 60000) flush();
}

void LiveGame::emit(Kind k, const Answer& a) {
    if (local_only_) return;
    Entry e{k, a};
    e.answer.count = 1;
    relay(s_.me_, e);
    const int64_t now = s_.net_->clock_ms();
    if (now - last_flush_ >= kFlushMs) flush();
}

void LiveGame::flush() {
    if (out_.empty()) {
        out_bytes_ = 0;
        return;
    }
    Message m;
    m.type = Type::Answers;
    m.turn = out_turn_;
    m.entries = std::move(out_);
    out_.clear();
    out_bytes_ = 0;
    const bool peer = s_.role_ == Session::Role::Peer;
    for (Link& l : s_.links_)
        if (l.joined && !l.gone && (peer || l.peer != out_from_)) s_.send(l, m);
    last_flush_ = s_.net_->clock_ms();
}

bool LiveGame::queue(Link& l, Message& m) {
    size_t bytes = 0;
    for (const Entry& e : m.entries) bytes += entry_bytes(e);
    l.queued += bytes;
    if (l.queued > kMaxQueued) return false;
    l.answers.push_back(std::move(m));
    return true;
}

// The answers of the turn in progress come only from the computer that acts in it: the host
// has played everything that led up to its turn before that computer could know. Those of a
// later turn wait until the game gets there.
void LiveGame::answers_from_peer(Link& l, Message& m) {
    if (m.turn < turn_ || (m.turn == turn_ && acting() != l.peer))
        return s_.drop(l, "Antworten außerhalb des Zuges");
    if (!queue(l, m)) s_.drop(l, "zu viele Antworten");
}

bool LiveGame::answers_from_host(Message& m) {
    return m.turn >= turn_ && queue(s_.links_.front(), m);
}

bool LiveGame::next_answer(Link& l, Kind k, Answer& out, bool& wrong) {
    while (!l.answers.empty()) {
        Message& m = l.answers.front();
        if (l.next_entry >= m.entries.size()) {
            for (const Entry& e : m.entries) l.queued -= std::min(l.queued, entry_bytes(e));
            l.answers.pop_front();
            l.next_entry = 0;
            l.next_count = 0;
            continue;
        }
        // The answers of a later turn while this one still asks: this turn's ran out early.
        if (m.turn != turn_) {
            wrong = true;
            wrong_ =
                "Antworten von Zug " + std::to_string(m.turn) + " in Zug " + std::to_string(turn_);
            return false;
        }
        const Entry& e = m.entries[l.next_entry];
        if (!journal::answers_question(k, e.kind)) {
            wrong = true;
            wrong_ = std::string("gefragt ") + char(k) + ", gekommen " + char(e.kind);
            return false;
        }
        out = journal::taken_answer(e.kind, e.answer);
        if (++l.next_count >= e.answer.count) {
            ++l.next_entry;
            l.next_count = 0;
        }
        return true;
    }
    return false;
}

bool LiveGame::play(Link& l, int who, Kind k, Answer& out) {
    const bool host = s_.role_ == Session::Role::Host;
    // No computer closes the windows of the others: it leaves the game alone.
    ui::EventRecord asked;
    if (host && k == Kind::Event && journal::event_from(out, asked) &&
        asked.kind == ui::kCloseAsked &&
        (asked.window == ui::kMainWindow || asked.window == ui::kTitleWindow)) {
        s_.drop(l, "wollte das Spiel aller beenden");
        return false;
    }
    if (host) {
        relay(who, {journal::sent_kind(k, out), journal::sent_answer(k, out)});
    }
    if (waiting_seat_) waiting_for(-1);
    return true;
}

void LiveGame::misfit(Link& l) {
    if (s_.role_ == Session::Role::Host)
        return s_.drop(l, "seine Antworten passen nicht zum Spiel (" + wrong_ + ")");
    s_.host_is_lost("die Antworten des Gastgebers passen nicht zum Spiel (" + wrong_ + ")");
}

bool LiveGame::take(Kind k, Answer& out) {
    const bool host = s_.role_ == Session::Role::Host;
    for (;;) {
        if (local_acting()) return false;
        const int who = acting();
        Link* l = host ? s_.link_of(who) : &s_.links_.front();
        if (l && !l->gone) {
            bool wrong = false;
            if (next_answer(*l, k, out, wrong)) {
                if (play(*l, who, k, out)) return true;
                continue;
            }
            if (wrong) {
                misfit(*l);
                continue;
            }
        } else if (!host) {
            s_.host_is_lost("Verbindung beendet");
        } else if (waiting_seat_ != game.players.current) {
            waiting_for(who);
        }
        flush();
        s_.pump();
        if (l && !l->gone && !l->answers.empty()) continue;
        // The acting computer went in this pump: every screen waits for it from now on.
        if (host && l && l->gone && waiting_seat_ != game.players.current) continue;
        wait_a_moment();
    }
}

// --- Waiting for a computer that has gone --------------------------------------------------

bool LiveGame::stands_in_for(int peer) {
    // Someone must be left to play against: a host without players of its own whose joined
    // games have all gone waits for them instead of ending turn after turn by itself.
    if (!s_.lobby_->has_own_seats() &&
        std::none_of(s_.links_.begin(), s_.links_.end(),
                     [](const Link& o) { return o.joined && !o.gone; }))
        return false;
    if (std::find(stood_in_for_.begin(), stood_in_for_.end(), peer) != stood_in_for_.end())
        return true;
    const Link* l = s_.link_of(peer);
    if (!l || !l->gone || s_.net_->clock_ms() - l->gone_at < kTakeOverMs) return false;
    stood_in_for_.push_back(peer);
    s_.note("der Computer spielt für " + names_of(l->names) + ", bis er wieder da ist");
    if (waiting_seat_) waiting_for(-1);
    return true;
}

void LiveGame::show_waiting(int seat) {
    s_.net_->set_window_title(ui::kMainWindow, seat
                                                   ? std::string(kTitle) + " - Warte auf " +
                                                         state::read_text(seat, state::kName) + " …"
                                                   : kTitle);
}

void LiveGame::waiting_for(int peer) {
    const int seat = peer < 0 ? 0 : game.players.current;
    if (seat == waiting_seat_) return;
    waiting_seat_ = seat;
    show_waiting(seat);
    if (seat) s_.note("warte auf " + state::read_text(seat, state::kName));
    if (s_.role_ != Session::Role::Host) return;
    Message w;
    w.type = Type::Waiting;
    w.seat = seat;
    for (Link& o : s_.links_)
        if (o.joined && !o.gone) s_.send(o, w);
}

bool LiveGame::waiting_mark(const Message& m) {
    caught_up_mark_ = true;
    waiting_seat_ = m.seat;
    show_waiting(m.seat);
    return true;
}

void LiveGame::wait_a_moment() {
    // The window's own input changes nothing of the game while another computer's player acts;
    // only a close request counts: this computer leaves the game.
    ui::EventRecord e;
    ui::Services& net = *s_.net_;
    for (int n = 0; n < 200 && net.next_event(e); ++n) {
        if (e.kind == ui::kCloseAsked && e.window == ui::kMainWindow) s_.window_closed();
        own_input(net, e, true);
    }
    net.idle(quiet_wait_ms());
}

int LiveGame::quiet_wait_ms() {
    // Until something comes (every game says once a second that it is there), or until a game
    // would have been silent too long, or until the minute after which the computer takes a
    // gone player's seat over: so a wait wakes for nothing else.
    const int64_t now = s_.net_->clock_ms();
    int64_t due = now + kTakeOverMs;
    for (const Link& l : s_.links_) {
        if (l.joined && !l.gone) due = std::min(due, l.heard + kSilentMs + 1);
        if (!l.joined && !l.gone) due = std::min(due, l.opened + kHelloMs);
    }
    if (s_.role_ == Session::Role::Host)
        if (const Link* a = s_.link_of(acting()); a && a->gone)
            due = std::min(due, a->gone_at + kTakeOverMs + 1);
    return int(std::clamp<int64_t>(due - now, 1, kTakeOverMs));
}

// --- Games that join the game under way ----------------------------------------------------

bool LiveGame::rejoin(Link& fresh, Link& was, bool new_secret) {
    const auto start = own_states_.find(turn_ - 1);
    if (start == own_states_.end()) return false;
    // What waits goes out first, so the turn so far below holds all that the others have seen.
    flush();
    was.conn = fresh.conn;
    was.reader = std::move(fresh.reader);
    was.gone = false;
    was.answers.clear();
    was.next_entry = 0;
    was.next_count = 0;
    was.queued = 0;
    was.checks.clear();
    was.heard = s_.net_->clock_ms();
    was.address = fresh.address;
    // Let in without the secret: the seats get a new one, and the old one is worth nothing.
    if (new_secret && !was.names.empty()) {
        was.secret = s_.net_->system_random_bytes(kSecretBytes);
        if (was.secret.size() != kSecretBytes) was.secret.clear();
    }
    std::erase(stood_in_for_, was.peer);
    // The connection lives on in the old link.
    fresh.gone = true;
    fresh.joined = false;
    Message welcome;
    welcome.type = Type::Welcome;
    welcome.peer = was.peer;
    name_battlefield(welcome);
    welcome.secret = was.secret;
    s_.send(was, welcome);
    s_.keep_alive(was);
    catch_up(was);
    s_.note(names_of(was.names) + " ist wieder da (Zug " + std::to_string(turn_) + ", " +
            std::to_string(turn_log_.size() - turn_log_from_) + " Antworten bisher)");
    return true;
}

void LiveGame::catch_up(Link& l) {
    const auto start = own_states_.find(turn_ - 1);
    if (start == own_states_.end()) return s_.drop(l, "kein Spielstand für den Beitritt");
    Message s;
    s.type = Type::Start;
    s.game_id = s_.lobby_->game_id();
    for (int k = 1; k <= game.players.count && k <= kMaxSeats; ++k) {
        const double seat = state::read_number(k, state::kNetworkSeat);
        s.owners.push_back(uint8_t(seat >= 1 && seat <= kMaxPeers ? seat : 0));
    }
    if (s.owners.size() < 2) s.owners.resize(2, 0);
    s_.send(l, s);
    s_.send_state(l, StatePurpose::Rejoin, turn_, start->second);
    Message so_far;
    so_far.type = Type::Answers;
    so_far.turn = turn_;
    size_t bytes = 0;
    for (size_t k = turn_log_from_; k < turn_log_.size(); ++k) {
        const Entry& e = turn_log_[k];
        so_far.entries.push_back(e);
        bytes += entry_bytes(e);
        if (bytes > kFlushBytes || so_far.entries.size() > 60000) {
            s_.send(l, so_far);
            so_far.entries.clear();
            bytes = 0;
        }
    }
    if (!so_far.entries.empty()) s_.send(l, so_far);
    // The mark after them: whom every screen waits for, if anyone.
    Message mark;
    mark.type = Type::Waiting;
    mark.seat = waiting_seat_;
    s_.send(l, mark);
}

// --- The check values at every turn end ----------------------------------------------------

void LiveGame::turn_check(Link& l, const Message& m) {
    if (m.turn > turn_ + 1000) return s_.drop(l, "Prüfwert außerhalb des Spiels");
    if (l.checks.size() >= kMaxWaitingChecks) return s_.drop(l, "zu viele Prüfwerte");
    l.checks[m.turn] = m.check;
    answer_checks(l);
}

// The joined game's check values of the turns the host has ended too.
void LiveGame::answer_checks(Link& l) {
    for (auto it = l.checks.begin(); it != l.checks.end() && !l.gone;) {
        const auto own = own_checks_.find(it->first);
        if (own == own_checks_.end()) {
            if (it->first < turn_) return s_.drop(l, "Prüfwert eines vergessenen Zuges");
            ++it;
            continue;
        }
        Message v;
        v.type = Type::Verdict;
        v.turn = it->first;
        v.ok = own->second == it->second;
        // A game that differs after a turn whose state is no longer kept cannot be put right
        // with it: it would wait for that state for ever. It may join again and get the game
        // where it stands now.
        if (!v.ok && !own_states_.count(it->first))
            return s_.drop(l, "weicht nach Zug " + std::to_string(it->first) +
                                  " ab, dessen Spielstand nicht mehr vorliegt");
        s_.send(l, v);
        if (!v.ok) {
            s_.note(names_of(l.names) + " weicht nach Zug " + std::to_string(it->first) +
                    " ab und bekommt den Spielstand des Gastgebers");
            s_.send_state(l, StatePurpose::Correction, it->first, own_states_[it->first]);
        }
        it = l.checks.erase(it);
    }
}

bool LiveGame::verdict(const Message& m) {
    if (m.turn != turn_) return false;
    verdicts_[m.turn] = m.ok;
    return true;
}

// The host's state after a turn this game ended otherwise.
bool LiveGame::correction(const Message& m) {
    if (m.purpose != StatePurpose::Correction || m.turn != turn_ || !verdicts_.count(turn_) ||
        verdicts_[turn_])
        return false;
    return inbox_.add(m) != StateInbox::Piece::Bad;
}

void LiveGame::turn_ended() {
    flush();
    const uint64_t check = state::game_check_value();
    if (s_.role_ == Session::Role::Host)
        host_turn_ended(check);
    else
        peer_turn_ended(check);
}

void LiveGame::host_turn_ended(uint64_t check) {
    own_checks_[turn_] = check;
    own_states_[turn_] = state_bytes(current_state());
    while (own_states_.size() > kKeptStates) own_states_.erase(own_states_.begin());
    while (own_checks_.size() > 4 * kKeptStates) own_checks_.erase(own_checks_.begin());
    for (Link& l : s_.links_) {
        if (!l.joined || l.gone) continue;
        // Answers left over from the turn that ended: that game played another game.
        if (!l.answers.empty() && l.answers.front().turn == turn_ &&
            l.next_entry < l.answers.front().entries.size())
            s_.drop(l, "mehr Antworten, als der Zug brauchte");
        else
            answer_checks(l);
    }
    turn_ += 1;
    turn_log_.clear();
    turn_log_from_ = 0;
    stand_in_beats_[0] = stand_in_beats_[1] = 0;
}

void LiveGame::peer_turn_ended(uint64_t check) {
    Link& h = s_.links_.front();
    if (!h.answers.empty() && h.answers.front().turn == turn_ &&
        h.next_entry < h.answers.front().entries.size())
        s_.host_is_lost("mehr Antworten, als der Zug brauchte");
    Message c;
    c.type = Type::TurnCheck;
    c.turn = turn_;
    c.check = check;
    s_.send(h, c);
    // The host's word on this turn before the next one begins.
    const auto answered = [&] {
        return verdicts_.count(turn_) && (verdicts_[turn_] || inbox_.ready);
    };
    while (!answered()) {
        s_.pump();
        if (h.gone) s_.host_is_lost("Verbindung beendet");
        if (answered()) break;
        wait_a_moment();
    }
    if (!verdicts_[turn_]) {
        GameState s;
        std::string reason;
        if (!read_state(inbox_.bytes, s) || !apply_state(s, reason))
            s_.host_is_lost("der Spielstand des Gastgebers ist unlesbar");
        s_.note("Zug " + std::to_string(turn_) +
                " wich vom Spiel des Gastgebers ab: es geht mit dessen Spielstand weiter");
    }
    verdicts_.erase(turn_);
    inbox_.ready = false;
    last_turn_start_ = state_bytes(current_state());
    turn_ += 1;
}

}  // namespace network
