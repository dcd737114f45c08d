// session_lobby.h: who takes part in a network game. At the host: the connections that come,
// their hellos, the welcome or the refusal, the wrong join codes of each address, the start. At
// a joining game: its hello, the host's welcome or refusal, the start and the state it begins
// from. The host's lobby stays open while the game is under way: spectators join, and players
// who have gone join again.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "network/link.h"
#include "network/message.h"
#include "network/session.h"

namespace network {

class Lobby {
  public:
    explicit Lobby(Session& s) : s_(s) {}
    // Closes the sockets the host listens on.
    void close();

    // --- The host ---
    bool host(int port, uint32_t code, std::vector<std::string> names, bool player_here);
    // Takes the connections that came, each with what it already said, and answers the
    // games that asked for the list of open games.
    void serve_joining();
    // Closes the links that have not joined in time.
    void close_late(int64_t now);
    void answer_lan();
    std::vector<std::string> seat_names() const;
    std::vector<int> seat_owners() const;
    bool has_own_seats() const { return !own_names_.empty(); }
    void begin_as_host(uint64_t game_id);
    // A hello: the link joins, joins again or is refused.
    void answer_hello(Link& l, Message& m);

    // --- A joining game ---
    bool join(const std::string& address, int port, uint32_t code, std::vector<std::string> names,
              const std::string& secret, bool ask, const std::string& fingerprint);
    Session::JoinState poll_join();
    // The host's answers before the game; false for one that does not fit.
    bool welcomed(const Message& m);
    bool refused(const Message& m);
    bool started(const Message& m);
    bool start_state(const Message& m);
    void lost() { join_state_ = Session::JoinState::Lost; }

    int refusal_wait_s() const { return refusal_wait_s_; }
    const std::string& seat_secret() const { return given_secret_; }
    uint64_t game_id() const { return game_id_; }

  private:
    void accept_new();
    void refuse(Link& l, Refusal why, int wait_s = 0);
    // The wrong join codes of each address: how many, and until when it must wait.
    struct Tries {
        int wrong = 0;
        int64_t free_at = 0;
    };
    // One more wrong join code (or a request its player refused) from `address`; the seconds
    // it must now wait, 0 for none.
    int count_wrong(const std::string& address);
    // Whether an address must still wait: it is refused before anything else is heard.
    bool must_wait(Link& l, int64_t now);
    // In a game under way: the seats of a computer that has gone, back to it (true when the
    // hello is answered so).
    bool seats_back(Link& l, const Message& m);
    // The host's player decides whether a computer without the secret takes seats back.
    bool host_player_allows(const Link& was);
    Link* gone_link_with(const std::vector<std::string>& names);
    void welcome(Link& l, const Message& m);

    Session& s_;
    uint32_t code_ = 0;
    std::vector<std::string> own_names_;
    // Host: the listening socket, the datagram socket that answers the list of open games and
    // its port, the next joined game's number, whom it may ask, the tries of each address, and
    // whether the log has said that the connections waiting to join are too many.
    int listener_ = 0;
    int lan_ = 0;
    int listen_port_ = 0;
    int next_peer_ = 1;
    bool player_here_ = true;
    std::map<std::string, Tries> tries_;
    bool crowded_ = false;
    // A joining game: what its hello brings, the host's answer and the secret of the welcome.
    std::string own_secret_;
    bool ask_ = false;
    std::string pin_;  // the host's fingerprint that a joining game was given, or ""
    Session::JoinState join_state_ = Session::JoinState::Asking;
    int refusal_wait_s_ = 0;
    std::string given_secret_;
    uint64_t game_id_ = 0;
    StateInbox inbox_;
};

}  // namespace network
