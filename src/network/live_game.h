// live_game.h: a network game under way. The answers of the acting computer travel through the
// host, in order, to every other computer, whose game takes them instead of its own; at every
// turn end the host checks each joined game's check value and puts one that differs right; a
// game that went joins again where the turn began and plays the turn so far; the host's
// computer stands in for a seat whose computer has been gone for a minute.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "network/link.h"
#include "network/message.h"
#include "network/session.h"

namespace network {

class LiveGame {
  public:
    // `turn`: the turn the game goes on with here; `inbox`: the state it began from.
    LiveGame(Session& s, uint32_t turn, StateInbox inbox = {});

    // The host's state where the game began (turn 0 ended).
    void keep_start_state(const std::string& bytes) { own_states_[0] = bytes; }
    // A game that joined again, or a spectator, goes on at the turn the host is in.
    void catch_up_from_here();

    uint32_t turn() const { return turn_; }
    bool local_acting();
    bool standing_in() const { return stand_in_; }
    bool stand_in_beat(int which) { return (stand_in_beats_[which & 1]++ % 2) == 0; }
    bool rejoined() const { return local_only_; }
    void battlefield_open();
    void emit(journal::Kind k, const journal::Answer& a);
    bool take(journal::Kind k, journal::Answer& out);
    void flush();
    void turn_ended();
    int quiet_wait_ms();
    const std::string& last_turn_start() const { return last_turn_start_; }

    // --- What the host hears from a joined game ---
    void answers_from_peer(Link& l, Message& m);
    void turn_check(Link& l, const Message& m);
    // A game that was dropped joins again with the same names: it gets its number back, the
    // state where this turn began and the answers of the turn so far.
    bool rejoin(Link& fresh, Link& was, bool new_secret);
    // Sends a game that joins the game under way the state where this turn began and the
    // answers of the turn so far, then whom every screen waits for.
    void catch_up(Link& l);

    // --- What a joined game hears from the host; false for what does not fit ---
    bool answers_from_host(Message& m);
    bool verdict(const Message& m);
    bool waiting_mark(const Message& m);
    bool correction(const Message& m);

  private:
    // Answers for their turn; false when the link has too many waiting.
    bool queue(Link& l, Message& m);
    // The computer whose player acts now.
    int acting() const;
    bool answers_of_this_turn_wait();
    bool stands_in_for(int peer);
    // The next entry of a link's answers, one repeat of it; false when none waits yet.
    bool next_answer(Link& l, journal::Kind k, journal::Answer& out, bool& wrong);
    // Whether an answer that came is played (false: the acting computer was dropped for it).
    bool play(Link& l, int who, journal::Kind k, journal::Answer& out);
    // The answers that came do not fit the game.
    void misfit(Link& l);
    void relay(int from, const Entry& e);
    void wait_a_moment();
    void waiting_for(int peer);
    // The main window's title: whom this screen waits for (0: nobody).
    void show_waiting(int seat);
    void answer_checks(Link& l);
    void host_turn_ended(uint64_t check);
    void peer_turn_ended(uint64_t check);

    Session& s_;
    uint32_t turn_ = 1;
    // What waits to be sent: the answers of the acting computer, and whose they are.
    std::vector<Entry> out_;
    size_t out_bytes_ = 0;
    int out_from_ = -1;
    uint32_t out_turn_ = 1;
    int64_t last_flush_ = 0;
    // Host: its own check value and state at the end of each recent turn.
    std::map<uint32_t, uint64_t> own_checks_;
    std::map<uint32_t, std::string> own_states_;
    // A joined game: the host's verdicts, and a state on its way.
    std::map<uint32_t, bool> verdicts_;
    StateInbox inbox_;
    std::string last_turn_start_;  // a joined game: the state where the turn in progress began
    // Host: every answer of the turn in progress, as it went out, for a game that joins again.
    std::vector<Entry> turn_log_;
    // Host: where in it the turn so far begins for a game that joins. In the first turn the
    // answers before are those with which the host opened its own battlefield; a game that
    // joins opens its own.
    size_t turn_log_from_ = 0;
    bool local_only_ = false;
    // Host: the joined games whose seats the computer plays until they join again.
    std::vector<int> stood_in_for_;
    bool stand_in_ = false;
    int64_t stand_in_beats_[2] = {0, 0};
    // A game that joined again plays the answers of the turn so far before its own: until the
    // host's mark after them has come and they are all played.
    bool catching_up_ = false;
    bool caught_up_mark_ = false;
    int waiting_seat_ = 0;
    std::string wrong_;  // how the last answers that did not fit the game differed
};

}  // namespace network
