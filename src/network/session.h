// session.h: one game played by several computers over the network, live.
//
// Every computer runs the same game from the same state. The answers from outside (events,
// the mouse, dialog values, the clock ...) come, at every moment, from the computer whose
// player acts: its platform answers, and its answers travel through the host to every other
// computer, whose games take them instead of their own. The host orders the answers and checks
// each against its own game before it passes them on: a joined game may answer only while one
// of its own players acts. At every turn end each joined game shows the host its check value;
// one that differs gets the host's state and goes on from there.
#pragma once

#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "network/message.h"
#include "network/state_blob.h"
#include "ui/services.h"

namespace network {

constexpr int kHostPeer = 0;
constexpr int kDefaultPort = 4714;

// Thrown out of the game's waits when the network game cannot go on here (the host is gone).
struct HostLost {};

class Session {
  public:
    enum class Role { None, Host, Peer };
    enum class JoinState { Asking, Joined, Refused, Lost, Started };

    Role role() const { return role_; }
    // The game is under way over the network: the answers travel.
    bool live() const { return live_; }
    // This computer's number: 0 for the host.
    int me() const { return me_; }

    // --- The host before the game ---
    // Listens on `port` for games that join with `code`; false when the port is taken.
    // `player_here`: someone sits at this computer whom the host may ask whether a player
    // without his seats' secret may have them back (brontal-host has nobody: it refuses).
    bool host(ui::Services& net, int port, uint32_t code, std::vector<std::string> names,
              bool player_here = true);
    // Accepts and answers joining games; true when the seats changed.
    bool poll_lobby();
    // The games that asked for the list of open games get their answer (poll_lobby does it).
    void answer_lan();
    // Every seat so far, the host's first, then each joined game's in the order they joined.
    std::vector<std::string> seat_names() const;
    std::vector<int> seat_owners() const;
    // The player table is filled (seat k in row k): every joined game gets the game's name,
    // the seats and the state, and the answers travel from here on.
    void begin_as_host(uint64_t game_id);

    // --- A joining game before the game ---
    // `secret`: the one this computer was given for these seats at this host, if any; `ask`:
    // asks the host's player instead to give the seats back; `fingerprint`: the host's
    // certificate as the invitation or the list of open games gave it ("" for a game typed by
    // hand): a host that shows another is refused (Refusal::WrongHost) before anything is sent.
    bool join(ui::Services& net, const std::string& address, int port, uint32_t code,
              std::vector<std::string> names, const std::string& secret = "", bool ask = false,
              const std::string& fingerprint = "");
    // Reads the host's answers; Started once the game's state arrived and is in memory.
    JoinState poll_join();
    Refusal refusal() const { return refusal_; }
    // The seconds a refusal after wrong join codes asks to wait.
    int refusal_wait_s() const { return refusal_wait_s_; }
    // The secret of this computer's seats the host sent with its welcome ("" for none); it is
    // kept beside the saved game and brought to a rejoin.
    const std::string& seat_secret() const { return given_secret_; }
    uint64_t game_id() const { return game_id_; }

    // --- The game under way ---
    // Whether this computer answers now: the player of the current row sits here.
    bool local_acting();
    // An answer this computer's platform gave while its player acts.
    void emit(journal::Kind k, const journal::Answer& a);
    // The next answer of the acting computer; waits for it. False at the host once the acting
    // computer has been gone for a minute: the computer of the game then plays that seat here
    // (local_acting() and standing_in() say so) until its player joins again.
    bool take(journal::Kind k, journal::Answer& out);
    // The host answers for a seat whose player's computer has gone: the computer of the game
    // plays its turns (it says so with an event of kind ui::kStandIn) until its player is back,
    // and he plays again from his next turn.
    bool standing_in() const { return stand_in_; }
    // True every other time it is asked, for the mouse (0) and for the events (1): the
    // stand-in's press and its event come with a pause between, so a wait for a press ends and
    // so does a loop over the events waiting.
    bool stand_in_beat(int which) { return (stand_in_beats_[which & 1]++ % 2) == 0; }
    // Sends what waits to be sent.
    void flush();
    // Reads every connection and handles what came, without waiting.
    void pump();
    // A turn has ended (after the journal took its check value).
    void turn_ended();
    // The turns ended since the game began here, plus one: the turn in progress.
    uint32_t turn() const { return turn_; }
    // A game that joined again: until its battlefield is open it answers for itself alone (the
    // others opened theirs long ago); then it plays the turn so far and goes on with the rest.
    bool rejoined() const { return local_only_; }
    void battlefield_open();
    // Ends the network game here: every connection closes; the answers come from this
    // computer alone again.
    void end();
    // The main window of this computer was closed: it leaves the game, which goes on at the
    // others (a host that leaves keeps the game at every joined one as a saved game).
    [[noreturn]] void window_closed();

    // How long a wait for the network may last: until a game would have been silent too
    // long, or a gone player's minute is up; kUntilInput before the game.
    int quiet_wait_ms();
    // For tests and benchmarks: the joined games by number, and whether one was dropped.
    bool peer_present(int peer) const;
    size_t bytes_sent() const { return bytes_sent_; }
    // The log lines written so far (the same go to standard error).
    const std::vector<std::string>& log() const { return log_; }
    // A line of the network log: kept, and on standard error after "Netzwerk: ".
    void note(const std::string& line);

  private:
    struct Link {
        int conn = 0;
        FrameReader reader;
        int peer = 0;
        std::vector<std::string> names;
        std::string address;  // host: where the connection comes from
        std::string secret;   // host: that of the computer that holds these seats
        int64_t opened = 0;   // host: when the connection was accepted
        bool joined = false;
        bool gone = false;
        std::deque<Message> answers;          // Answers not yet played
        size_t next_entry = 0;                // in answers.front()
        int64_t next_count = 0;               // repeats of that entry already played
        size_t queued = 0;                    // bytes of answers waiting
        std::map<uint32_t, uint64_t> checks;  // host: turn checks waiting for the host's own
        int64_t heard = 0;
        int64_t gone_at = 0;
    };

    void send(Link& l, const Message& m);
    // The platform says "still there" on the connection once a second from now on.
    void keep_alive(Link& l);
    void send_state(Link& l, StatePurpose why, uint32_t turn, const std::string& bytes);
    void drop(Link& l, const std::string& why);
    void handle_host(Link& l, Message& m);
    // A hello: the link joins, joins again or is refused.
    void answer_hello(Link& l, Message& m);
    void refuse(Link& l, Refusal why, int wait_s = 0);
    // Takes the connections that came, each with what it already said.
    void accept_new();
    // Closes the links that have not joined in time.
    void close_late(int64_t now);
    // The wrong join codes of each address: how many, and until when it must wait.
    struct Tries {
        int wrong = 0;
        int64_t free_at = 0;
    };
    // One more wrong join code (or a request its player refused) from `address`; the seconds
    // it must now wait, 0 for none.
    int count_wrong(const std::string& address);
    // The host's player decides whether a computer without the secret takes seats back.
    bool host_player_allows(const Link& was);
    void handle_peer(Message& m);
    void read_link(Link& l);
    Link* link_of(int peer);
    // The computer whose player acts now.
    int acting() const;
    // The next entry of a link's answers, one repeat of it; false when none waits yet.
    bool next_answer(Link& l, journal::Kind k, journal::Answer& out, bool& wrong);
    void relay(int from, const Entry& e);
    void wait_a_moment();
    void waiting_for(int peer);
    void host_is_lost(const std::string& why);
    void answer_checks(Link& l);
    // A game that was dropped joins again with the same names: it gets its number back, the
    // state where this turn began and the answers of the turn so far.
    bool rejoin(Link& fresh, Link& was, bool new_secret);
    Link* gone_link_with(const std::vector<std::string>& names);
    // Sends a game that joins the game under way the state where this turn began and the
    // answers of the turn so far, then whom every screen waits for.
    void catch_up(Link& l);

    ui::Services* net_ = nullptr;
    Role role_ = Role::None;
    bool live_ = false;
    int me_ = kHostPeer;
    uint32_t code_ = 0;
    int listener_ = 0;
    int lan_ = 0;
    int listen_port_ = 0;  // host: the datagram socket that answers the list of open games
    std::vector<std::string> own_names_;
    std::list<Link> links_;  // host: the joined games; a joined game: the host alone
    int next_peer_ = 1;
    uint64_t game_id_ = 0;
    Refusal refusal_ = Refusal::WrongCode;
    int refusal_wait_s_ = 0;
    // A joining game: what its hello brings, and the secret of the welcome.
    std::string own_secret_;
    bool ask_ = false;
    std::string pin_;  // the host's fingerprint that a joining game was given, or ""
    std::string given_secret_;
    // Host: whom it may ask, the tries of each address, and whether the log has said that the
    // connections waiting to join are too many.
    bool player_here_ = true;
    std::map<std::string, Tries> tries_;
    bool crowded_ = false;
    JoinState join_state_ = JoinState::Asking;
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
    std::string incoming_;
    uint32_t incoming_total_ = 0, incoming_turn_ = 0;
    StatePurpose incoming_purpose_ = StatePurpose::Start;
    bool state_ready_ = false;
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
    bool stands_in_for(int peer);
    // A game that joined again plays the answers of the turn so far before its own: until the
    // host's mark after them has come and they are all played.
    bool catching_up_ = false;
    bool caught_up_mark_ = false;
    bool answers_of_this_turn_wait();
    int waiting_seat_ = 0;
    std::string wrong_;  // how the last answers that did not fit the game differed
    size_t bytes_sent_ = 0;
    std::vector<std::string> log_;
};

Session& session();

}  // namespace network
