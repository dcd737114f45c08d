/*
 * Runs the connections of a network game and hands what arrives on them to whichever part handles
 * it. pump() goes through the open links, read_link() cuts their bytes into messages, and
 * handle_host() or handle_peer() passes these to the lobby or to the live game. The public calls
 * for those two parts are forwarded, with a fallback that suits a game played alone when the part
 * does not exist. host() or join() must come first, since they set the platform services and
 * create the lobby; end() closes the connections and clears both parts.
 */
#include "network/session.h"

#include <algorithm>
#include <cstdio>

#include "network/live_game.h"
#include "network/session_lobby.h"
#include "state/saved_game.h"
#include "ui/program_end.h"

namespace network {

namespace {

constexpr size_t kReadLimit = 256 * 1024;
// The receiver takes chunks of other sizes too, as StateInbox::add() goes by offset and total
// alone.
constexpr uint32_t kChunk = 60000;

}  // namespace

// "Anna" and "Ben" give "Anna, Ben". A spectator brings no names, so the log calls him "ein
// Mitspieler".
std::string names_of(const std::vector<std::string>& names) {
    std::string s;
    for (const std::string& n : names) s += (s.empty() ? "" : ", ") + n;
    return s.empty() ? "ein Mitspieler" : s;
}

// Pieces must come in order and without gaps; offset 0 always starts afresh and discards what was
// gathered. A state of 130000 bytes comes at offsets 0, 60000 and 120000: the first two give More,
// the third, with 10000 bytes, gives Whole.
StateInbox::Piece StateInbox::add(const Message& m) {
    if (m.offset == 0) {
        bytes.clear();
        total = m.total;
        turn = m.turn;
        purpose = m.purpose;
        ready = false;
    }
    if (m.offset != bytes.size() || m.total != total || m.turn != turn || m.purpose != purpose)
        return Piece::Bad;
    bytes += m.data;
    if (bytes.size() < total) return Piece::More;
    ready = true;
    return Piece::Whole;
}

Session& session() {
    static Session s;
    return s;
}

// Defined here because session.h only declares Lobby and LiveGame, and a unique_ptr needs the
// complete type to delete its object.
Session::Session() = default;
Session::~Session() = default;

void Session::note(const std::string& line) {
    log_.push_back(line);
    std::fprintf(stderr, "Netzwerk: %s\n", line.c_str());
}

void Session::send(Link& l, const Message& m) {
    // Callers may send to a link that was dropped a moment ago: nothing goes out and nothing is
    // counted.
    if (l.gone) return;
    const std::string bytes = encode(m);
    net_->net_send(l.conn, bytes);
    bytes_sent_ += bytes.size();
}

// The ping is encoded once and the platform repeats it. Arriving bytes of any kind renew `heard`
// at the other end, which keeps a quiet game under the silence limit in pump().
void Session::keep_alive(Link& l) {
    Message ping;
    ping.type = Type::Ping;
    net_->net_keepalive(l.conn, encode(ping), int(kPingMs));
}

void Session::send_state(Link& l, StatePurpose why, uint32_t turn, const std::string& bytes) {
    Message m;
    m.type = Type::StateChunk;
    m.purpose = why;
    m.turn = turn;
    m.total = uint32_t(bytes.size());
    // Empty bytes send no chunk at all, so the receiver would never see a Whole piece.
    for (uint32_t at = 0; at < bytes.size(); at += kChunk) {
        m.offset = at;
        m.data = bytes.substr(at, kChunk);
        send(l, m);
    }
}

// Only marks the link and leaves it in the list, because callers still hold references to it. The
// first reason is the one logged; later calls do nothing.
void Session::drop(Link& l, const std::string& why) {
    if (l.gone) return;
    l.gone = true;
    l.gone_at = net_->clock_ms();
    net_->net_close(l.conn);
    note((l.joined ? names_of(l.names) : "Eine Verbindung") + " getrennt: " + why);
}

// Finds a joined link even when it is gone, unlike peer_present().
Link* Session::link_of(int peer) {
    for (Link& l : links_)
        if (l.joined && l.peer == peer) return &l;
    return nullptr;
}

bool Session::peer_present(int peer) const {
    for (const Link& l : links_)
        if (l.joined && l.peer == peer && !l.gone) return true;
    return false;
}

// --- Before the game: the lobby ------------------------------------------------------------

bool Session::host(ui::Services& net, int port, uint32_t code, std::vector<std::string> names,
                   bool player_here) {
    // Comes before net_ changes, so that old connections are closed through the services that
    // opened them. It also leaves the role at None, which stays so if the port is taken: the lobby
    // sets the role only once it listens.
    end();
    net_ = &net;
    lobby_ = std::make_unique<Lobby>(*this);
    if (lobby_->host(port, code, std::move(names), player_here)) return true;
    lobby_.reset();
    return false;
}

bool Session::poll_lobby() {
    if (role_ != Role::Host) return false;
    const size_t before = seat_names().size();
    pump();
    return seat_names().size() != before;
}

void Session::answer_lan() {
    if (lobby_) lobby_->answer_lan();
}

std::vector<std::string> Session::seat_names() const {
    return lobby_ ? lobby_->seat_names() : std::vector<std::string>{};
}

std::vector<int> Session::seat_owners() const {
    return lobby_ ? lobby_->seat_owners() : std::vector<int>{};
}

void Session::begin_as_host(uint64_t game_id) {
    if (lobby_) lobby_->begin_as_host(game_id);
}

// True means only that a connection was begun. The hello goes out from poll_join() once the
// connection is up.
bool Session::join(ui::Services& net, const std::string& address, int port, uint32_t code,
                   std::vector<std::string> names, const std::string& secret, bool ask,
                   const std::string& fingerprint) {
    end();
    net_ = &net;
    lobby_ = std::make_unique<Lobby>(*this);
    if (lobby_->join(address, port, code, std::move(names), secret, ask, fingerprint)) return true;
    lobby_.reset();
    return false;
}

Session::JoinState Session::poll_join() {
    // The lobby reads links_.front() without asking, so an empty list must stop here.
    if (role_ != Role::Peer || links_.empty() || !lobby_) return JoinState::Lost;
    return lobby_->poll_join();
}

int Session::refusal_wait_s() const {
    return lobby_ ? lobby_->refusal_wait_s() : 0;
}

const std::string& Session::seat_secret() const {
    // The method returns a reference, so the empty answer needs a string that outlives the call.
    static const std::string none;
    return lobby_ ? lobby_->seat_secret() : none;
}

uint64_t Session::game_id() const {
    return lobby_ ? lobby_->game_id() : 0;
}

// --- The game under way: the live game -----------------------------------------------------

bool Session::local_acting() {
    // Without a network game this computer answers everything itself.
    return !game_ || game_->local_acting();
}

void Session::emit(journal::Kind k, const journal::Answer& a) {
    if (game_) game_->emit(k, a);
}

bool Session::take(journal::Kind k, journal::Answer& out) {
    return game_ && game_->take(k, out);
}

bool Session::standing_in() const {
    return game_ && game_->standing_in();
}

bool Session::stand_in_beat(int which) {
    return !game_ || game_->stand_in_beat(which);
}

void Session::flush() {
    if (game_) game_->flush();
}

void Session::turn_ended() {
    if (game_) game_->turn_ended();
}

uint32_t Session::turn() const {
    return game_ ? game_->turn() : 1;
}

bool Session::rejoined() const {
    return game_ && game_->rejoined();
}

void Session::battlefield_open() {
    if (game_) game_->battlefield_open();
}

int Session::quiet_wait_ms() {
    return game_ ? game_->quiet_wait_ms() : ui::kUntilInput;
}

// --- Reading the connections ---------------------------------------------------------------

void Session::pump() {
    if (role_ == Role::None) return;
    // A game that asks to join now is told that the game has begun, or joins again.
    if (role_ == Role::Host) lobby_->serve_joining();
    // One time serves the whole pass. A link read later in it may get a newer `heard`; the
    // difference is then negative and does not count as silence.
    const int64_t now = net_->clock_ms();
    if (role_ == Role::Host) lobby_->close_late(now);
    for (Link& l : links_) {
        if (l.gone) continue;
        read_link(l);
        if (!l.joined || l.gone || !live()) continue;
        // Tested after reading, so pings that piled up while this game was busy count as heard
        // now: after 6 busy seconds a living connection stays.
        if (now - l.heard > kSilentMs) {
            if (role_ == Role::Peer) return host_is_lost("der Gastgeber schweigt seit 4 Sekunden");
            drop(l, "schweigt seit 4 Sekunden");
        }
    }
    // Joined links that are gone stay in the list: the lobby finds a returning player's names and
    // secret there.
    if (role_ == Role::Host)
        std::erase_if(links_, [](const Link& l) { return l.gone && !l.joined; });
}

void Session::read_link(Link& l) {
    // A connection that has not joined says a hello and nothing more.
    const bool joining = role_ == Role::Host && !l.joined;
    // Before joining, one byte more than the limit checked below is asked for, so that a hello
    // that is too long shows itself.
    const std::string bytes = net_->net_receive(l.conn, joining ? kMaxHelloBytes + 5 : kReadLimit);
    if (!bytes.empty()) {
        l.reader.feed(bytes);
        l.heard = net_->clock_ms();
    }
    Message m;
    for (;;) {
        const FrameReader::Result r = l.reader.next(m);
        if (r == FrameReader::Result::NeedMore) break;
        if (r == FrameReader::Result::Bad) {
            if (role_ == Role::Host)
                drop(l, "unlesbare Nachricht");
            else
                host_is_lost("unlesbare Nachricht vom Gastgeber");
            return;
        }
        if (role_ == Role::Host)
            handle_host(l, m);
        else
            handle_peer(m);
        // Handling a message may have dropped the link; whatever else it sent is then ignored.
        if (l.gone) return;
    }
    if (joining && !l.joined && l.reader.buffered() > kMaxHelloBytes + 4)
        return drop(l, "Anmeldung zu lang");
    // Asked after the messages are handled, so a refusal that came just before the host closed
    // still reaches the lobby.
    if (!net_->net_open(l.conn)) {
        if (role_ == Role::Peer && live()) host_is_lost("Verbindung beendet");
        drop(l, "Verbindung beendet");
    }
}

// What a joined game says to the host: first its hello, then its answers and check values.
void Session::handle_host(Link& l, Message& m) {
    if (!l.joined) {
        if (m.type != Type::Hello) return drop(l, "meldete sich nicht an");
        return lobby_->answer_hello(l, m);
    }
    switch (m.type) {
        case Type::Answers:
            if (!game_) return drop(l, "Antworten außerhalb des Zuges");
            return game_->answers_from_peer(l, m);
        case Type::TurnCheck:
            if (!game_) return drop(l, "Prüfwert außerhalb des Spiels");
            return game_->turn_check(l, m);
        case Type::Ping:
            return;
        // A second hello from a joined game ends up here too.
        default:
            return drop(l, "unerwartete Nachricht");
    }
}

// What the host says to a joined game, in the order it comes; false for what does not fit.
bool Session::taken_from_host(Message& m) {
    switch (m.type) {
        case Type::Welcome:
            return lobby_->welcomed(m);
        case Type::Refused:
            return lobby_->refused(m);
        case Type::Start:
            return lobby_->started(m);
        case Type::StateChunk:
            // The lobby takes chunks only between the start message and the complete state. After
            // that it declines them, and they go to the live game as a correction.
            return lobby_->start_state(m) || (game_ && game_->correction(m));
        case Type::Answers:
            return game_ && game_->answers_from_host(m);
        case Type::Verdict:
            return game_ && game_->verdict(m);
        case Type::Waiting:
            return game_ && game_->waiting_mark(m);
        case Type::Ping:
            return true;
        default:
            return false;
    }
}

void Session::handle_peer(Message& m) {
    if (taken_from_host(m)) return;
    if (live()) return host_is_lost("unerwartete Nachricht vom Gastgeber");
    drop(links_.front(), "unerwartete Nachricht");
    lobby_->lost();
}

// --- The end -------------------------------------------------------------------------------

void Session::window_closed() {
    note("das Fenster wurde geschlossen: dieser Rechner verlässt das Spiel");
    end();
    ui::end_program();
}

// Reached from deep inside pump(), while callers still hold links that end() destroys; this works
// only because it never returns to them.
void Session::host_is_lost(const std::string& why) {
    note("Verbindung zum Gastgeber verloren: " + why);
    // The game as it stood when the turn in progress began is kept as the saved game: any of
    // the players can host it again.
    GameState s;
    std::string reason;
    bool kept = false;
    // Copied out before end() deletes the live game. Empty before the game, and then nothing is
    // saved.
    const std::string start = game_ ? game_->last_turn_start() : std::string();
    // Each step needs the one before: the state must be read and put in place before save_game()
    // can write it. If one fails, the message does not mention a saved game.
    if (!start.empty() && read_state(start, s) && apply_state(s, reason)) kept = state::save_game();
    ui::Services* net = net_;
    end();
    net->message_box(1,
                     std::string("Die Verbindung zum Gastgeber ist abgebrochen.") +
                         (kept ? "|Das Spiel vom Beginn dieses Zuges ist gespeichert." : ""),
                     1, " Ok ");
    ui::end_program();
}

void Session::end() {
    if (net_) {
        for (Link& l : links_)
            if (!l.gone) net_->net_close(l.conn);
        // The lobby closes its listening sockets through net_, so this must come before the reset
        // below.
        if (lobby_) lobby_->close();
    }
    // The log and the byte count are kept, and a second call finds nothing left to close.
    links_.clear();
    role_ = Role::None;
    me_ = kHostPeer;
    game_.reset();
    lobby_.reset();
}

}  // namespace network
