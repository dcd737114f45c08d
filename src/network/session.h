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
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "network/link.h"
#include "network/message.h"
#include "network/state_blob.h"
#include "ui/services.h"

namespace network {

constexpr int kHostPeer = 0;
constexpr int kDefaultPort = 4714;

// Thrown out of the game's waits when the network game cannot go on here (the host is gone).
struct HostLost {};

class Lobby;
class LiveGame;

// The session is the connections and the log; what it says and hears before the game is the
// lobby's (session_lobby.h), during it the live game's (live_game.h).
class Session {
  public:
    enum class Role { None, Host, Peer };
    enum class JoinState { Asking, Joined, Refused, Lost, Started };

    Role role() const { return role_; }
    // The game is under way over the network: the answers travel.
    bool live() const { return game_ != nullptr; }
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
    int refusal_wait_s() const;
    // The secret of this computer's seats the host sent with its welcome ("" for none); it is
    // kept beside the saved game and brought to a rejoin.
    const std::string& seat_secret() const;
    uint64_t game_id() const;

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
    bool standing_in() const;
    // True every other time it is asked, for the mouse (0) and for the events (1): the
    // stand-in's press and its event come with a pause between, so a wait for a press ends and
    // so does a loop over the events waiting.
    bool stand_in_beat(int which);
    // Sends what waits to be sent.
    void flush();
    // Reads every connection and handles what came, without waiting.
    void pump();
    // A turn has ended (after the journal took its check value).
    void turn_ended();
    // The turns ended since the game began here, plus one: the turn in progress.
    uint32_t turn() const;
    // A game that joined again: until its battlefield is open it answers for itself alone (the
    // others opened theirs long ago); then it plays the turn so far and goes on with the rest.
    bool rejoined() const;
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

    Session();
    ~Session();

  private:
    friend class Lobby;
    friend class LiveGame;

    void send(Link& l, const Message& m);
    // The platform says "still there" on the connection once a second from now on.
    void keep_alive(Link& l);
    void send_state(Link& l, StatePurpose why, uint32_t turn, const std::string& bytes);
    void drop(Link& l, const std::string& why);
    void read_link(Link& l);
    // What came on a connection, for the part of the session it belongs to.
    void handle_host(Link& l, Message& m);
    void handle_peer(Message& m);
    bool taken_from_host(Message& m);
    Link* link_of(int peer);
    [[noreturn]] void host_is_lost(const std::string& why);

    ui::Services* net_ = nullptr;
    Role role_ = Role::None;
    int me_ = kHostPeer;
    std::list<Link> links_;  // host: the joined games; a joined game: the host alone
    // Who takes part, from host() or join() to end(); the game under way, from its start.
    std::unique_ptr<Lobby> lobby_;
    std::unique_ptr<LiveGame> game_;
    Refusal refusal_ = Refusal::WrongCode;
    size_t bytes_sent_ = 0;
    std::vector<std::string> log_;
};

Session& session();

}  // namespace network
