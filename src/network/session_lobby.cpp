#include "network/session_lobby.h"

#include <algorithm>

#include "landscape/in_play.h"
#include "network/lan.h"
#include "network/live_game.h"
#include "state/battlefield.h"
#include "state/game.h"
#include "state/player_table.h"

namespace network {

using state::game;

namespace {

// No more than this many connections wait to say who they are at once.
constexpr size_t kMaxWaiting = 32;
// Wrong join codes an address may send before it must wait between tries: 1 s, then twice as
// long with each, up to a minute.
constexpr int kFreeWrongCodes = 3;
// The addresses whose tries are kept: a host never keeps more.
constexpr size_t kMaxAddressesKept = 4096;

// Whether two secrets are the same, in a time that does not tell where they differ.
bool same_secret(const std::string& a, const std::string& b) {
    if (a.size() != kSecretBytes || b.size() != kSecretBytes) return false;
    unsigned differ = 0;
    for (size_t k = 0; k < kSecretBytes; ++k)
        differ |= static_cast<unsigned char>(a[k]) ^ static_cast<unsigned char>(b[k]);
    return differ == 0;
}

}  // namespace

void Lobby::close() {
    if (listener_) s_.net_->net_close(listener_);
    if (lan_) s_.net_->net_close(lan_);
    listener_ = lan_ = 0;
}

// --- The host ------------------------------------------------------------------------------

bool Lobby::host(int port, uint32_t code, std::vector<std::string> names, bool player_here) {
    ui::Services& net = *s_.net_;
    player_here_ = player_here;
    listener_ = net.net_listen(port);
    if (!listener_) return false;
    listen_port_ = port;
    s_.role_ = Session::Role::Host;
    s_.me_ = kHostPeer;
    code_ = code;
    own_names_ = std::move(names);
    // Another game on this computer may answer the list already: then this one is missing
    // from it, and joins by address and port as ever.
    lan_ = net.net_open_datagrams(kLanPort);
    s_.note("Spiel eröffnet auf Port " + std::to_string(port));
    return true;
}

void Lobby::serve_joining() {
    accept_new();
    answer_lan();
}

void Lobby::answer_lan() {
    std::string bytes, address;
    int from = 0;
    ui::Services& net = *s_.net_;
    for (int n = 0; n < 64 && lan_ && net.net_receive_datagram(lan_, bytes, address, from); ++n)
        if (bytes == lan_question())
            net.net_send_datagram(
                lan_, address, from,
                lan_answer(listen_port_, seat_names(), net.net_host_fingerprint()));
}

void Lobby::accept_new() {
    size_t waiting = 0;
    for (const Link& l : s_.links_) waiting += !l.joined && !l.gone;
    for (int conn; (conn = s_.net_->net_accept(listener_)) != 0;) {
        Link& l = s_.links_.emplace_back();
        l.conn = conn;
        l.opened = l.heard = s_.net_->clock_ms();
        l.address = s_.net_->net_peer_address(conn);
        // A game that asks to join has said so by now, as a rule: it is answered at once,
        // however many others wait.
        s_.read_link(l);
        if (l.gone || l.joined) continue;
        if (waiting < kMaxWaiting) {
            ++waiting;
            continue;
        }
        l.gone = true;
        s_.net_->net_close(conn);
        if (!crowded_)
            s_.note(std::to_string(kMaxWaiting) +
                    " Verbindungen warten schon auf den Beitritt: jede weitere wird geschlossen");
        crowded_ = true;
    }
    if (waiting < kMaxWaiting) crowded_ = false;
}

// Before their bytes are read: a hello that comes at the limit comes too late.
void Lobby::close_late(int64_t now) {
    for (Link& l : s_.links_)
        if (!l.gone && !l.joined && now - l.opened >= kHelloMs)
            s_.drop(l, "hat sich nicht binnen 10 Sekunden angemeldet");
}

std::vector<std::string> Lobby::seat_names() const {
    std::vector<std::string> all = own_names_;
    for (const Link& l : s_.links_)
        if (l.joined && !l.gone) all.insert(all.end(), l.names.begin(), l.names.end());
    return all;
}

std::vector<int> Lobby::seat_owners() const {
    std::vector<int> owners(own_names_.size(), kHostPeer);
    for (const Link& l : s_.links_)
        if (l.joined && !l.gone) owners.insert(owners.end(), l.names.size(), l.peer);
    return owners;
}

void Lobby::begin_as_host(uint64_t game_id) {
    game_id_ = game_id;
    const std::string state = state_bytes(current_state());
    Message start;
    start.type = Type::Start;
    start.game_id = game_id;
    for (int o : seat_owners()) start.owners.push_back(uint8_t(o));
    for (Link& l : s_.links_) {
        if (l.gone) continue;
        if (!l.joined) {
            s_.drop(l, "das Spiel hat schon begonnen");
            continue;
        }
        s_.send(l, start);
        s_.send_state(l, StatePurpose::Start, 1, state);
    }
    // Begun, the game stays in the list of open games: a spectator may still join, and a
    // player who has gone finds his game there again.
    s_.game_ = std::make_unique<LiveGame>(s_, 1);
    s_.game_->keep_start_state(state);
    s_.note("Das Spiel beginnt mit " + std::to_string(start.owners.size()) + " Spielern");
}

// --- The host answers a hello --------------------------------------------------------------

void Lobby::answer_hello(Link& l, Message& m) {
    if (must_wait(l, s_.net_->clock_ms())) return;
    if (m.protocol != kProtocol || m.game_version != kGameVersion)
        return refuse(l, Refusal::OtherVersion);
    if (m.code != code_) {
        const int wait_s = count_wrong(l.address);
        return wait_s ? refuse(l, Refusal::TooManyCodes, wait_s) : refuse(l, Refusal::WrongCode);
    }
    if (s_.live() && seats_back(l, m)) return;
    int joined = 0;
    for (const Link& o : s_.links_) joined += o.joined && !o.gone;
    if (joined >= kMaxPeers || next_peer_ > kMaxPeers ||
        seat_names().size() + m.names.size() > size_t(kMaxSeats))
        return refuse(l, Refusal::Full);
    welcome(l, m);
}

// An address that must wait is not heard at all: not even the right code counts.
bool Lobby::must_wait(Link& l, int64_t now) {
    const auto t = tries_.find(l.address);
    if (t == tries_.end() || now >= t->second.free_at) return false;
    refuse(l, Refusal::TooManyCodes, int((t->second.free_at - now + 999) / 1000));
    return true;
}

// Seats of a computer that has gone go back to the computer that holds their secret, or to
// another one the host's player lets in; a spectator needs none.
bool Lobby::seats_back(Link& l, const Message& m) {
    Link* was = gone_link_with(m.names);
    if (!was) {
        if (!m.names.empty()) refuse(l, Refusal::Started);
        return !m.names.empty();
    }
    bool allowed =
        m.names.empty() || (m.claim == Claim::Secret && same_secret(m.secret, was->secret));
    const bool asked = !allowed && m.claim == Claim::Ask;
    if (asked) {
        allowed = host_player_allows(*was);
        // A player who says no to one request does not want the next at once.
        if (!allowed) count_wrong(l.address);
    }
    if (allowed && s_.game_->rejoin(l, *was, asked)) return true;
    if (!m.names.empty()) refuse(l, allowed ? Refusal::Started : Refusal::SeatOwned);
    return !m.names.empty();
}

void Lobby::welcome(Link& l, const Message& m) {
    l.joined = true;
    l.peer = next_peer_++;
    l.names = m.names;
    Message welcome;
    welcome.type = Type::Welcome;
    welcome.peer = l.peer;
    name_battlefield(welcome);
    if (!l.names.empty()) {
        l.secret = s_.net_->system_random_bytes(kSecretBytes);
        if (l.secret.size() != kSecretBytes) l.secret.clear();
        welcome.secret = l.secret;
    }
    s_.send(l, welcome);
    s_.keep_alive(l);
    s_.note(l.names.empty() ? "ein Zuschauer ist beigetreten"
                            : names_of(l.names) + " ist beigetreten");
    // A spectator of a game under way gets it as a player who joins again does.
    if (s_.live()) {
        s_.game_->flush();
        s_.game_->catch_up(l);
    }
}

void Lobby::refuse(Link& l, Refusal why, int wait_s) {
    Message answer;
    answer.type = Type::Refused;
    answer.refusal = why;
    answer.wait_s = wait_s;
    s_.send(l, answer);
    const char* const text[] = {"",
                                "falscher Beitrittscode",
                                "andere Version",
                                "Spiel voll",
                                "Namen",
                                "Spiel läuft schon",
                                "zu viele falsche Beitrittscodes",
                                "der Platz gehört einem anderen Rechner"};
    s_.drop(l, std::string("abgewiesen: ") + text[static_cast<int>(why)]);
}

int Lobby::count_wrong(const std::string& address) {
    const int64_t now = s_.net_->clock_ms();
    if (tries_.size() >= kMaxAddressesKept && !tries_.count(address))
        tries_.erase(std::min_element(
            tries_.begin(), tries_.end(),
            [](const auto& a, const auto& b) { return a.second.free_at < b.second.free_at; }));
    Tries& t = tries_[address];
    t.wrong += 1;
    if (t.wrong < kFreeWrongCodes) return 0;
    const int wait_s = std::min(kMaxRetrySeconds, 1 << std::min(t.wrong - kFreeWrongCodes, 6));
    t.free_at = now + 1000 * int64_t(wait_s);
    if (t.wrong == kFreeWrongCodes)
        s_.note("Adresse " + (address.empty() ? std::string("unbekannt") : address) +
                " gesperrt: zu viele falsche Beitrittscodes");
    return wait_s;
}

bool Lobby::host_player_allows(const Link& was) {
    const std::string who = names_of(was.names);
    if (!player_here_) {
        s_.note(who +
                " möchte ohne das Geheimnis seiner Plätze wieder mitspielen: hier entscheidet "
                "niemand, abgewiesen");
        return false;
    }
    const bool yes =
        s_.net_->message_box(2, who + " möchte wieder mitspielen. Zulassen?", 2, "Ja|Nein") == 1;
    s_.note(who + (yes ? " darf wieder mitspielen: der Gastgeber hat zugestimmt"
                       : " darf nicht wieder mitspielen: der Gastgeber hat abgelehnt"));
    return yes;
}

Link* Lobby::gone_link_with(const std::vector<std::string>& names) {
    Link* was = nullptr;
    for (Link& l : s_.links_)
        if (l.joined && l.gone && l.names == names) was = &l;
    return was;
}

// --- A joining game ------------------------------------------------------------------------

bool Lobby::join(const std::string& address, int port, uint32_t code,
                 std::vector<std::string> names, const std::string& secret, bool ask,
                 const std::string& fingerprint) {
    ui::Services& net = *s_.net_;
    const int conn = fingerprint.empty() ? net.net_connect(address, port)
                                         : net.net_connect_pinned(address, port, fingerprint);
    if (!conn) return false;
    s_.role_ = Session::Role::Peer;
    code_ = code;
    own_names_ = std::move(names);
    own_secret_ = secret.size() == kSecretBytes ? secret : "";
    pin_ = fingerprint;
    ask_ = ask && !own_names_.empty();
    join_state_ = Session::JoinState::Asking;
    Link host;
    host.conn = conn;
    host.joined = true;  // the host is who it is
    host.heard = net.clock_ms();
    host.peer = kHostPeer;
    host.names = {"der Gastgeber"};
    s_.links_.push_back(std::move(host));
    return true;
}

Session::JoinState Lobby::poll_join() {
    using JoinState = Session::JoinState;
    Link& h = s_.links_.front();
    // Another host than the one asked for: nothing of this game went to it.
    if (join_state_ == JoinState::Asking && !h.gone && s_.net_->net_pin_failed(h.conn)) {
        s_.refusal_ = Refusal::WrongHost;
        join_state_ = JoinState::Refused;
        s_.drop(h, "der Gastgeber zeigt nicht das erwartete Zertifikat");
        return join_state_;
    }
    if (join_state_ == JoinState::Asking && h.next_count == 0 && s_.net_->net_connected(h.conn)) {
        // Said once the connection is up: a connection under way may not take bytes yet.
        if (!pin_.empty())
            s_.note("Der Gastgeber hat sich mit dem Fingerabdruck " + pin_ + " ausgewiesen");
        Message hello;
        hello.type = Type::Hello;
        hello.code = code_;
        hello.names = own_names_;
        // A spectator takes no seat and needs no secret.
        if (ask_) {
            hello.claim = Claim::Ask;
        } else if (!own_names_.empty() && !own_secret_.empty()) {
            hello.claim = Claim::Secret;
            hello.secret = own_secret_;
        }
        s_.send(h, hello);
        h.next_count = 1;
    }
    if (!h.gone) s_.read_link(h);
    if (join_state_ == JoinState::Asking && h.next_count == 0 &&
        s_.net_->clock_ms() - h.heard > 5000)
        s_.drop(h, "keine Verbindung");
    if (h.gone && join_state_ != JoinState::Refused && join_state_ != JoinState::Started)
        join_state_ = JoinState::Lost;
    if (join_state_ == JoinState::Started && h.next_count) h.next_count = 0;
    return join_state_;
}

bool Lobby::welcomed(const Message& m) {
    if (join_state_ != Session::JoinState::Asking) return false;
    // The host's battlefield, generated here: a computer that generates it otherwise leaves,
    // its game as it was.
    if (m.battlefield != state::kBrontal &&
        landscape::battlefield_check_of(m.battlefield) != m.battlefield_check) {
        s_.refusal_ = kOtherBattlefield;
        join_state_ = Session::JoinState::Refused;
        s_.drop(s_.links_.front(), "anderes Schlachtfeld");
        return true;
    }
    if (m.battlefield != game.battlefield) landscape::use_battlefield(m.battlefield);
    s_.me_ = m.peer;
    given_secret_ = m.secret;
    join_state_ = Session::JoinState::Joined;
    s_.keep_alive(s_.links_.front());
    s_.note("beigetreten als Mitspieler " + std::to_string(s_.me_));
    return true;
}

bool Lobby::refused(const Message& m) {
    if (join_state_ != Session::JoinState::Asking) return false;
    s_.refusal_ = m.refusal;
    refusal_wait_s_ = m.wait_s;
    join_state_ = Session::JoinState::Refused;
    s_.drop(s_.links_.front(), "abgewiesen");
    return true;
}

// A game that brought players must find them among the seats; a spectator has none.
bool Lobby::started(const Message& m) {
    if (join_state_ != Session::JoinState::Joined || game_id_ != 0 ||
        (!own_names_.empty() &&
         std::find(m.owners.begin(), m.owners.end(), uint8_t(s_.me_)) == m.owners.end()))
        return false;
    game_id_ = m.game_id;
    return true;
}

// The state the game begins from here: at its start, or where the turn in progress began.
bool Lobby::start_state(const Message& m) {
    if ((m.purpose != StatePurpose::Start && m.purpose != StatePurpose::Rejoin) ||
        join_state_ != Session::JoinState::Joined || game_id_ == 0)
        return false;
    const StateInbox::Piece piece = inbox_.add(m);
    if (piece != StateInbox::Piece::Whole) return piece == StateInbox::Piece::More;
    GameState s;
    std::string reason;
    if (!read_state(inbox_.bytes, s) || !apply_state(s, reason)) return false;
    join_state_ = Session::JoinState::Started;
    const bool rejoining = inbox_.purpose == StatePurpose::Rejoin;
    const uint32_t turn = inbox_.turn;
    s_.game_ = std::make_unique<LiveGame>(s_, turn, std::move(inbox_));
    if (rejoining) s_.game_->catch_up_from_here();
    s_.note(s_.game_->rejoined() ? "wieder im Spiel, bei Zug " + std::to_string(s_.game_->turn())
                                 : "das Spiel beginnt");
    return true;
}

}  // namespace network
