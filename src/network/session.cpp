#include "network/session.h"

#include <algorithm>
#include <cstdio>

#include "network/lan.h"
#include "network/own_view.h"
#include "state/game.h"
#include "state/player_table.h"
#include "state/saved_game.h"
#include "ui/program_end.h"

namespace network {

using journal::Answer;
using journal::Kind;
using state::game;

namespace {

constexpr size_t kReadLimit = 256 * 1024;
// Answers of one joined game that wait for their turn: far more than a turn ever needs.
constexpr size_t kMaxQueued = 4u << 20;
constexpr size_t kFlushBytes = 32 * 1024;
constexpr int64_t kFlushMs = 10;
// A connection that has not said who it is within this time of opening is no game, however
// slowly its bytes come; no more than this many connections wait to say it at once.
constexpr int64_t kHelloMs = 10000;
constexpr size_t kMaxWaiting = 32;
// Wrong join codes an address may send before it must wait between tries: 1 s, then twice as
// long with each, up to a minute.
constexpr int kFreeWrongCodes = 3;
// The addresses whose tries are kept: a host never keeps more.
constexpr size_t kMaxAddressesKept = 4096;
// Every game's platform says it is still there once a second, also while its player thinks
// over a message box; one that has said nothing for four seconds has gone, even with its
// connection still open (a pulled cable, a computer that stands still): the others notice
// within five seconds of its last word. A closed connection is noticed at once.
constexpr int64_t kPingMs = 1000;
constexpr int64_t kSilentMs = 4000;
constexpr uint32_t kChunk = 60000;
constexpr size_t kKeptStates = 8;
constexpr size_t kMaxWaitingChecks = 64;
// How long every screen waits for a player whose computer has gone before the computer of the
// game plays that seat.
constexpr int64_t kTakeOverMs = 60000;
const char* const kTitle = "Brontal Version 1.02";

size_t entry_bytes(const Entry& e) {
    return 12 + e.answer.text.size() + 10 * size_t(journal::kind_numbers(e.kind));
}

std::string names_of(const std::vector<std::string>& names) {
    std::string s;
    for (const std::string& n : names) s += (s.empty() ? "" : ", ") + n;
    return s.empty() ? "ein Mitspieler" : s;
}

// Whether two secrets are the same, in a time that does not tell where they differ.
bool same_secret(const std::string& a, const std::string& b) {
    if (a.size() != kSecretBytes || b.size() != kSecretBytes) return false;
    unsigned differ = 0;
    for (size_t k = 0; k < kSecretBytes; ++k)
        differ |= static_cast<unsigned char>(a[k]) ^ static_cast<unsigned char>(b[k]);
    return differ == 0;
}

}  // namespace

Session& session() {
    static Session s;
    return s;
}

void Session::note(const std::string& line) {
    log_.push_back(line);
    std::fprintf(stderr, "Netzwerk: %s\n", line.c_str());
}

void Session::send(Link& l, const Message& m) {
    if (l.gone) return;
    const std::string bytes = encode(m);
    net_->net_send(l.conn, bytes);
    bytes_sent_ += bytes.size();
}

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
    for (uint32_t at = 0; at < bytes.size(); at += kChunk) {
        m.offset = at;
        m.data = bytes.substr(at, kChunk);
        send(l, m);
    }
}

void Session::drop(Link& l, const std::string& why) {
    if (l.gone) return;
    l.gone = true;
    l.gone_at = net_->clock_ms();
    net_->net_close(l.conn);
    note((l.joined ? names_of(l.names) : "Eine Verbindung") + " getrennt: " + why);
}

Session::Link* Session::link_of(int peer) {
    for (Link& l : links_)
        if (l.joined && l.peer == peer) return &l;
    return nullptr;
}

bool Session::peer_present(int peer) const {
    for (const Link& l : links_)
        if (l.joined && l.peer == peer && !l.gone) return true;
    return false;
}

// --- The host before the game --------------------------------------------------------------

bool Session::host(ui::Services& net, int port, uint32_t code, std::vector<std::string> names,
                   bool player_here) {
    end();
    net_ = &net;
    player_here_ = player_here;
    listener_ = net.net_listen(port);
    if (!listener_) return false;
    listen_port_ = port;
    role_ = Role::Host;
    me_ = kHostPeer;
    code_ = code;
    own_names_ = std::move(names);
    // Another game on this computer may answer the list already: then this one is missing
    // from it, and joins by address and port as ever.
    lan_ = net.net_open_datagrams(kLanPort);
    note("Spiel eröffnet auf Port " + std::to_string(port));
    return true;
}

void Session::answer_lan() {
    std::string bytes, address;
    int from = 0;
    for (int n = 0; n < 64 && lan_ && net_->net_receive_datagram(lan_, bytes, address, from); ++n)
        if (bytes == lan_question())
            net_->net_send_datagram(
                lan_, address, from,
                lan_answer(listen_port_, seat_names(), net_->net_host_fingerprint()));
}

bool Session::poll_lobby() {
    if (role_ != Role::Host) return false;
    answer_lan();
    const size_t before = seat_names().size();
    accept_new();
    close_late(net_->clock_ms());
    for (Link& l : links_)
        if (!l.gone) read_link(l);
    std::erase_if(links_, [](const Link& l) { return l.gone && !l.joined; });
    return seat_names().size() != before;
}

void Session::accept_new() {
    size_t waiting = 0;
    for (const Link& l : links_) waiting += !l.joined && !l.gone;
    for (int conn; (conn = net_->net_accept(listener_)) != 0;) {
        Link& l = links_.emplace_back();
        l.conn = conn;
        l.opened = l.heard = net_->clock_ms();
        l.address = net_->net_peer_address(conn);
        // A game that asks to join has said so by now, as a rule: it is answered at once,
        // however many others wait.
        read_link(l);
        if (l.gone || l.joined) continue;
        if (waiting < kMaxWaiting) {
            ++waiting;
            continue;
        }
        l.gone = true;
        net_->net_close(conn);
        if (!crowded_)
            note(std::to_string(kMaxWaiting) +
                 " Verbindungen warten schon auf den Beitritt: jede weitere wird geschlossen");
        crowded_ = true;
    }
    if (waiting < kMaxWaiting) crowded_ = false;
}

// Before their bytes are read: a hello that comes at the limit comes too late.
void Session::close_late(int64_t now) {
    for (Link& l : links_)
        if (!l.gone && !l.joined && now - l.opened >= kHelloMs)
            drop(l, "hat sich nicht binnen 10 Sekunden angemeldet");
}

std::vector<std::string> Session::seat_names() const {
    std::vector<std::string> all = own_names_;
    for (const Link& l : links_)
        if (l.joined && !l.gone) all.insert(all.end(), l.names.begin(), l.names.end());
    return all;
}

std::vector<int> Session::seat_owners() const {
    std::vector<int> owners(own_names_.size(), kHostPeer);
    for (const Link& l : links_)
        if (l.joined && !l.gone) owners.insert(owners.end(), l.names.size(), l.peer);
    return owners;
}

void Session::begin_as_host(uint64_t game_id) {
    game_id_ = game_id;
    const std::string state = state_bytes(current_state());
    own_states_[0] = state;
    Message start;
    start.type = Type::Start;
    start.game_id = game_id;
    for (int o : seat_owners()) start.owners.push_back(uint8_t(o));
    for (Link& l : links_) {
        if (l.gone) continue;
        if (!l.joined) {
            drop(l, "das Spiel hat schon begonnen");
            continue;
        }
        send(l, start);
        send_state(l, StatePurpose::Start, 1, state);
    }
    // Begun, the game stays in the list of open games: a spectator may still join, and a
    // player who has gone finds his game there again.
    live_ = true;
    turn_ = 1;
    note("Das Spiel beginnt mit " + std::to_string(start.owners.size()) + " Spielern");
}

// --- A joining game before the game --------------------------------------------------------

bool Session::join(ui::Services& net, const std::string& address, int port, uint32_t code,
                   std::vector<std::string> names, const std::string& secret, bool ask,
                   const std::string& fingerprint) {
    end();
    net_ = &net;
    const int conn = fingerprint.empty() ? net.net_connect(address, port)
                                         : net.net_connect_pinned(address, port, fingerprint);
    if (!conn) return false;
    role_ = Role::Peer;
    code_ = code;
    own_names_ = std::move(names);
    own_secret_ = secret.size() == kSecretBytes ? secret : "";
    pin_ = fingerprint;
    ask_ = ask && !own_names_.empty();
    join_state_ = JoinState::Asking;
    Link host;
    host.conn = conn;
    host.joined = true;  // the host is who it is
    host.heard = net.clock_ms();
    host.peer = kHostPeer;
    host.names = {"der Gastgeber"};
    links_.push_back(std::move(host));
    return true;
}

Session::JoinState Session::poll_join() {
    if (role_ != Role::Peer || links_.empty()) return JoinState::Lost;
    Link& h = links_.front();
    // Another host than the one asked for: nothing of this game went to it.
    if (join_state_ == JoinState::Asking && !h.gone && net_->net_pin_failed(h.conn)) {
        refusal_ = Refusal::WrongHost;
        join_state_ = JoinState::Refused;
        drop(h, "der Gastgeber zeigt nicht das erwartete Zertifikat");
        return join_state_;
    }
    if (join_state_ == JoinState::Asking && h.next_count == 0 && net_->net_connected(h.conn)) {
        // Said once the connection is up: a connection under way may not take bytes yet.
        if (!pin_.empty())
            note("Der Gastgeber hat sich mit dem Fingerabdruck " + pin_ + " ausgewiesen");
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
        send(h, hello);
        h.next_count = 1;
    }
    if (!h.gone) read_link(h);
    if (join_state_ == JoinState::Asking && h.next_count == 0 && net_->clock_ms() - h.heard > 5000)
        drop(h, "keine Verbindung");
    if (h.gone && join_state_ != JoinState::Refused && join_state_ != JoinState::Started)
        join_state_ = JoinState::Lost;
    if (join_state_ == JoinState::Started && h.next_count) h.next_count = 0;
    return join_state_;
}

// --- Reading the connections ---------------------------------------------------------------

void Session::read_link(Link& l) {
    // A connection that has not joined says a hello and nothing more.
    const bool joining = role_ == Role::Host && !l.joined;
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
        if (l.gone) return;
    }
    if (joining && !l.joined && l.reader.buffered() > kMaxHelloBytes + 4)
        return drop(l, "Anmeldung zu lang");
    if (!net_->net_open(l.conn)) {
        if (role_ == Role::Host)
            drop(l, "Verbindung beendet");
        else if (live_)
            host_is_lost("Verbindung beendet");
        else
            drop(l, "Verbindung beendet");
    }
}

void Session::refuse(Link& l, Refusal why, int wait_s) {
    Message answer;
    answer.type = Type::Refused;
    answer.refusal = why;
    answer.wait_s = wait_s;
    send(l, answer);
    const char* const text[] = {"",
                                "falscher Beitrittscode",
                                "andere Version",
                                "Spiel voll",
                                "Namen",
                                "Spiel läuft schon",
                                "zu viele falsche Beitrittscodes",
                                "der Platz gehört einem anderen Rechner"};
    drop(l, std::string("abgewiesen: ") + text[static_cast<int>(why)]);
}

int Session::count_wrong(const std::string& address) {
    const int64_t now = net_->clock_ms();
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
        note("Adresse " + (address.empty() ? std::string("unbekannt") : address) +
             " gesperrt: zu viele falsche Beitrittscodes");
    return wait_s;
}

bool Session::host_player_allows(const Link& was) {
    const std::string who = names_of(was.names);
    if (!player_here_) {
        note(who +
             " möchte ohne das Geheimnis seiner Plätze wieder mitspielen: hier entscheidet "
             "niemand, abgewiesen");
        return false;
    }
    const bool yes =
        net_->message_box(2, who + " möchte wieder mitspielen. Zulassen?", 2, "Ja|Nein") == 1;
    note(who + (yes ? " darf wieder mitspielen: der Gastgeber hat zugestimmt"
                    : " darf nicht wieder mitspielen: der Gastgeber hat abgelehnt"));
    return yes;
}

void Session::handle_host(Link& l, Message& m) {
    if (!l.joined) {
        if (m.type != Type::Hello) return drop(l, "meldete sich nicht an");
        return answer_hello(l, m);
    }
    switch (m.type) {
        case Type::Answers: {
            // The answers of the turn in progress come only from the computer that acts in it:
            // the host has played everything that led up to its turn before that computer could
            // know. Those of a later turn wait until the game gets there.
            if (!live_ || m.turn < turn_ || (m.turn == turn_ && acting() != l.peer))
                return drop(l, "Antworten außerhalb des Zuges");
            size_t bytes = 0;
            for (const Entry& e : m.entries) bytes += entry_bytes(e);
            l.queued += bytes;
            if (l.queued > kMaxQueued) return drop(l, "zu viele Antworten");
            l.answers.push_back(std::move(m));
            return;
        }
        case Type::TurnCheck:
            if (!live_ || m.turn > turn_ + 1000) return drop(l, "Prüfwert außerhalb des Spiels");
            if (l.checks.size() >= kMaxWaitingChecks) return drop(l, "zu viele Prüfwerte");
            l.checks[m.turn] = m.check;
            answer_checks(l);
            return;
        case Type::Ping:
            return;
        default:
            return drop(l, "unerwartete Nachricht");
    }
}

void Session::answer_hello(Link& l, Message& m) {
    const int64_t now = net_->clock_ms();
    // An address that must wait is not heard at all: not even the right code counts.
    if (const auto t = tries_.find(l.address); t != tries_.end() && now < t->second.free_at)
        return refuse(l, Refusal::TooManyCodes, int((t->second.free_at - now + 999) / 1000));
    if (m.protocol != kProtocol || m.game_version != kGameVersion)
        return refuse(l, Refusal::OtherVersion);
    if (m.code != code_) {
        const int wait_s = count_wrong(l.address);
        return wait_s ? refuse(l, Refusal::TooManyCodes, wait_s) : refuse(l, Refusal::WrongCode);
    }
    if (live_) {
        // Seats of a computer that has gone go back to the computer that holds their secret,
        // or to another one the host's player lets in; a spectator needs none.
        if (Link* was = gone_link_with(m.names)) {
            bool allowed =
                m.names.empty() || (m.claim == Claim::Secret && same_secret(m.secret, was->secret));
            const bool asked = !allowed && m.claim == Claim::Ask;
            if (asked) {
                allowed = host_player_allows(*was);
                // A player who says no to one request does not want the next at once.
                if (!allowed) count_wrong(l.address);
            }
            if (allowed && rejoin(l, *was, asked)) return;
            if (!m.names.empty()) return refuse(l, allowed ? Refusal::Started : Refusal::SeatOwned);
        } else if (!m.names.empty()) {
            return refuse(l, Refusal::Started);
        }
    }
    int joined = 0;
    for (const Link& o : links_) joined += o.joined && !o.gone;
    if (joined >= kMaxPeers || next_peer_ > kMaxPeers ||
        seat_names().size() + m.names.size() > size_t(kMaxSeats))
        return refuse(l, Refusal::Full);
    l.joined = true;
    l.peer = next_peer_++;
    l.names = m.names;
    Message welcome;
    welcome.type = Type::Welcome;
    welcome.peer = l.peer;
    if (!l.names.empty()) {
        l.secret = net_->system_random_bytes(kSecretBytes);
        if (l.secret.size() != kSecretBytes) l.secret.clear();
        welcome.secret = l.secret;
    }
    send(l, welcome);
    keep_alive(l);
    note(l.names.empty() ? "ein Zuschauer ist beigetreten"
                         : names_of(l.names) + " ist beigetreten");
    // A spectator of a game under way gets it as a player who joins again does.
    if (live_) {
        flush();
        catch_up(l);
    }
}

Session::Link* Session::gone_link_with(const std::vector<std::string>& names) {
    Link* was = nullptr;
    for (Link& l : links_)
        if (l.joined && l.gone && l.names == names) was = &l;
    return was;
}

bool Session::rejoin(Link& fresh, Link& was_link, bool new_secret) {
    Link* was = &was_link;
    const auto start = own_states_.find(turn_ - 1);
    if (start == own_states_.end()) return false;
    // What waits goes out first, so the turn so far below holds all that the others have seen.
    flush();
    was->conn = fresh.conn;
    was->reader = std::move(fresh.reader);
    was->gone = false;
    was->answers.clear();
    was->next_entry = 0;
    was->next_count = 0;
    was->queued = 0;
    was->checks.clear();
    was->heard = net_->clock_ms();
    was->address = fresh.address;
    // Let in without the secret: the seats get a new one, and the old one is worth nothing.
    if (new_secret && !was->names.empty()) {
        was->secret = net_->system_random_bytes(kSecretBytes);
        if (was->secret.size() != kSecretBytes) was->secret.clear();
    }
    std::erase(stood_in_for_, was->peer);
    // The connection lives on in the old link.
    fresh.gone = true;
    fresh.joined = false;
    Message welcome;
    welcome.type = Type::Welcome;
    welcome.peer = was->peer;
    welcome.secret = was->secret;
    send(*was, welcome);
    keep_alive(*was);
    catch_up(*was);
    note(names_of(was->names) + " ist wieder da (Zug " + std::to_string(turn_) + ", " +
         std::to_string(turn_log_.size() - turn_log_from_) + " Antworten bisher)");
    return true;
}

void Session::catch_up(Link& l) {
    const auto start = own_states_.find(turn_ - 1);
    if (start == own_states_.end()) return drop(l, "kein Spielstand für den Beitritt");
    Message s;
    s.type = Type::Start;
    s.game_id = game_id_;
    for (int k = 1; k <= game.players.count && k <= kMaxSeats; ++k) {
        const double seat = state::read_number(k, state::kNetworkSeat);
        s.owners.push_back(uint8_t(seat >= 1 && seat <= kMaxPeers ? seat : 0));
    }
    if (s.owners.size() < 2) s.owners.resize(2, 0);
    send(l, s);
    send_state(l, StatePurpose::Rejoin, turn_, start->second);
    Message so_far;
    so_far.type = Type::Answers;
    so_far.turn = turn_;
    size_t bytes = 0;
    for (size_t k = turn_log_from_; k < turn_log_.size(); ++k) {
        const Entry& e = turn_log_[k];
        so_far.entries.push_back(e);
        bytes += entry_bytes(e);
        if (bytes > kFlushBytes || so_far.entries.size() > 60000) {
            send(l, so_far);
            so_far.entries.clear();
            bytes = 0;
        }
    }
    if (!so_far.entries.empty()) send(l, so_far);
    // The mark after them: whom every screen waits for, if anyone.
    Message mark;
    mark.type = Type::Waiting;
    mark.seat = waiting_seat_;
    send(l, mark);
}

// The joined game's check values of the turns the host has ended too.
void Session::answer_checks(Link& l) {
    for (auto it = l.checks.begin(); it != l.checks.end() && !l.gone;) {
        const auto own = own_checks_.find(it->first);
        if (own == own_checks_.end()) {
            if (it->first < turn_) return drop(l, "Prüfwert eines vergessenen Zuges");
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
            return drop(l, "weicht nach Zug " + std::to_string(it->first) +
                               " ab, dessen Spielstand nicht mehr vorliegt");
        send(l, v);
        if (!v.ok) {
            note(names_of(l.names) + " weicht nach Zug " + std::to_string(it->first) +
                 " ab und bekommt den Spielstand des Gastgebers");
            send_state(l, StatePurpose::Correction, it->first, own_states_[it->first]);
        }
        it = l.checks.erase(it);
    }
}

void Session::handle_peer(Message& m) {
    Link& h = links_.front();
    switch (m.type) {
        case Type::Welcome:
            if (join_state_ != JoinState::Asking) break;
            me_ = m.peer;
            given_secret_ = m.secret;
            join_state_ = JoinState::Joined;
            keep_alive(h);
            note("beigetreten als Mitspieler " + std::to_string(me_));
            return;
        case Type::Refused:
            if (join_state_ != JoinState::Asking) break;
            refusal_ = m.refusal;
            refusal_wait_s_ = m.wait_s;
            join_state_ = JoinState::Refused;
            drop(h, "abgewiesen");
            return;
        case Type::Start:
            // A game that brought players must find them among the seats; a spectator has none.
            if (join_state_ != JoinState::Joined || game_id_ != 0 ||
                (!own_names_.empty() &&
                 std::find(m.owners.begin(), m.owners.end(), uint8_t(me_)) == m.owners.end()))
                break;
            game_id_ = m.game_id;
            return;
        case Type::StateChunk: {
            const bool starting =
                (m.purpose == StatePurpose::Start || m.purpose == StatePurpose::Rejoin) &&
                join_state_ == JoinState::Joined && game_id_ != 0;
            const bool correcting = m.purpose == StatePurpose::Correction && live_ &&
                                    m.turn == turn_ && verdicts_.count(turn_) && !verdicts_[turn_];
            if (!starting && !correcting) break;
            if (m.offset == 0) {
                incoming_.clear();
                incoming_total_ = m.total;
                incoming_turn_ = m.turn;
                incoming_purpose_ = m.purpose;
                state_ready_ = false;
            }
            if (m.offset != incoming_.size() || m.total != incoming_total_ ||
                m.turn != incoming_turn_ || m.purpose != incoming_purpose_)
                break;
            incoming_ += m.data;
            if (incoming_.size() < incoming_total_) return;
            state_ready_ = true;
            if (starting) {
                GameState s;
                std::string reason;
                if (!read_state(incoming_, s) || !apply_state(s, reason)) break;
                last_turn_start_ = incoming_;
                live_ = true;
                turn_ = incoming_turn_;
                local_only_ = incoming_purpose_ == StatePurpose::Rejoin;
                catching_up_ = local_only_;
                caught_up_mark_ = false;
                join_state_ = JoinState::Started;
                note(local_only_ ? "wieder im Spiel, bei Zug " + std::to_string(turn_)
                                 : "das Spiel beginnt");
            }
            return;
        }
        case Type::Answers: {
            if (!live_ || m.turn < turn_) break;
            size_t bytes = 0;
            for (const Entry& e : m.entries) bytes += entry_bytes(e);
            h.queued += bytes;
            if (h.queued > kMaxQueued) break;
            h.answers.push_back(std::move(m));
            return;
        }
        case Type::Verdict:
            if (!live_ || m.turn != turn_) break;
            verdicts_[m.turn] = m.ok;
            return;
        case Type::Waiting:
            if (!live_) break;
            caught_up_mark_ = true;
            waiting_seat_ = m.seat;
            net_->set_window_title(ui::kMainWindow,
                                   m.seat ? std::string(kTitle) + " - Warte auf " +
                                                state::read_text(m.seat, state::kName) + " …"
                                          : kTitle);
            return;
        case Type::Ping:
            return;
        default:
            break;
    }
    if (live_) return host_is_lost("unerwartete Nachricht vom Gastgeber");
    drop(h, "unerwartete Nachricht");
    join_state_ = JoinState::Lost;
}

void Session::pump() {
    if (role_ == Role::None) return;
    // A game that asks to join now is told that the game has begun, or joins again.
    if (role_ == Role::Host && listener_) accept_new();
    if (role_ == Role::Host) answer_lan();
    const int64_t now = net_->clock_ms();
    if (role_ == Role::Host) close_late(now);
    for (Link& l : links_) {
        if (l.gone) continue;
        read_link(l);
        if (!l.joined || l.gone || !live_) continue;
        if (now - l.heard > kSilentMs) {
            if (role_ == Role::Peer) return host_is_lost("der Gastgeber schweigt seit 4 Sekunden");
            drop(l, "schweigt seit 4 Sekunden");
        }
    }
    if (role_ == Role::Host)
        std::erase_if(links_, [](const Link& l) { return l.gone && !l.joined; });
}

void Session::battlefield_open() {
    local_only_ = false;
    if (role_ == Role::Host) turn_log_from_ = turn_log_.size();
}

// --- The game under way --------------------------------------------------------------------

int Session::acting() const {
    if (!state::turn_held()) return kHostPeer;
    const double seat = state::read_number(game.players.current, state::kNetworkSeat);
    return seat >= 1 && seat <= kMaxPeers ? int(seat) : kHostPeer;
}

bool Session::answers_of_this_turn_wait() {
    if (links_.empty()) return false;
    const Link& h = links_.front();
    size_t skip = h.next_entry;
    for (const Message& m : h.answers) {
        if (m.turn == turn_ && skip < m.entries.size()) return true;
        skip = 0;
    }
    return false;
}

bool Session::local_acting() {
    stand_in_ = false;
    if (!live_ || local_only_) return true;
    if (catching_up_) {
        if (!caught_up_mark_ || answers_of_this_turn_wait()) return false;
        catching_up_ = false;
        note("eingeholt: weiter bei Zug " + std::to_string(turn_));
    }
    // A turn the computer took over stays the host's to its end, even once its player is back.
    if (game.stand_in_turn) {
        stand_in_ = role_ == Role::Host;
        return stand_in_;
    }
    const int who = acting();
    if (who == me_) return true;
    stand_in_ = role_ == Role::Host && stands_in_for(who);
    return stand_in_;
}

void Session::relay(int from, const Entry& e) {
    if (out_from_ != from || out_turn_ != turn_) flush();
    out_from_ = from;
    out_turn_ = turn_;
    if (role_ == Role::Host) {
        if (turn_log_.size() > turn_log_from_ && turn_log_.back().kind == e.kind &&
            turn_log_.back().answer == e.answer && turn_log_.back().answer.count < (1 << 20))
            turn_log_.back().answer.count += e.answer.count;
        else
            turn_log_.push_back(e);
    }
    if (!out_.empty() && out_.back().kind == e.kind && out_.back().answer == e.answer &&
        out_.back().answer.count < (1 << 20)) {
        out_.back().answer.count += e.answer.count;
        return;
    }
    out_.push_back(e);
    out_bytes_ += entry_bytes(e);
    if (out_bytes_ > kFlushBytes || out_.size() > 60000) flush();
}

void Session::emit(Kind k, const Answer& a) {
    if (!live_ || local_only_) return;
    Entry e{k, a};
    e.answer.count = 1;
    relay(me_, e);
    const int64_t now = net_->clock_ms();
    if (now - last_flush_ >= kFlushMs) flush();
}

void Session::flush() {
    if (out_.empty() || role_ == Role::None) {
        out_.clear();
        out_bytes_ = 0;
        return;
    }
    Message m;
    m.type = Type::Answers;
    m.turn = out_turn_;
    m.entries = std::move(out_);
    out_.clear();
    out_bytes_ = 0;
    for (Link& l : links_)
        if (l.joined && !l.gone && (role_ == Role::Peer || l.peer != out_from_)) send(l, m);
    last_flush_ = net_->clock_ms();
}

bool Session::next_answer(Link& l, Kind k, Answer& out, bool& wrong) {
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
        if (e.kind != k && !(k == Kind::Event && e.kind == Kind::NoEvent)) {
            wrong = true;
            wrong_ = std::string("gefragt ") + char(k) + ", gekommen " + char(e.kind);
            return false;
        }
        out = e.answer;
        out.count = 1;
        if (e.kind == Kind::NoEvent) out.v[0] = -1;
        if (++l.next_count >= e.answer.count) {
            ++l.next_entry;
            l.next_count = 0;
        }
        return true;
    }
    return false;
}

bool Session::take(Kind k, Answer& out) {
    for (;;) {
        if (local_acting()) return false;
        const int who = acting();
        Link* l = role_ == Role::Host ? link_of(who) : &links_.front();
        if (l && !l->gone) {
            bool wrong = false;
            if (next_answer(*l, k, out, wrong)) {
                // No computer closes the windows of the others: it leaves the game alone.
                if (role_ == Role::Host && k == Kind::Event && out.v[0] == 4 &&
                    (out.v[4] == ui::kMainWindow || out.v[4] == ui::kTitleWindow)) {
                    drop(*l, "wollte das Spiel aller beenden");
                    continue;
                }
                if (role_ == Role::Host) {
                    Entry e{k == Kind::Event && out.v[0] < 0 ? Kind::NoEvent : k, out};
                    if (e.kind == Kind::NoEvent) e.answer.v = {};
                    relay(who, e);
                }
                if (waiting_seat_) waiting_for(-1);
                return true;
            }
            if (wrong) {
                if (role_ == Role::Host) {
                    drop(*l, "seine Antworten passen nicht zum Spiel (" + wrong_ + ")");
                } else {
                    host_is_lost("die Antworten des Gastgebers passen nicht zum Spiel (" + wrong_ +
                                 ")");
                }
                continue;
            }
        } else if (role_ == Role::Peer) {
            host_is_lost("Verbindung beendet");
        } else if (waiting_seat_ != game.players.current) {
            waiting_for(who);
        }
        flush();
        pump();
        if (l && !l->gone && !l->answers.empty()) continue;
        // The acting computer went in this pump: every screen waits for it from now on.
        if (role_ == Role::Host && l && l->gone && waiting_seat_ != game.players.current) continue;
        wait_a_moment();
    }
}

bool Session::stands_in_for(int peer) {
    // Someone must be left to play against: a host without players of its own whose joined
    // games have all gone waits for them instead of ending turn after turn by itself.
    if (own_names_.empty() && std::none_of(links_.begin(), links_.end(),
                                           [](const Link& o) { return o.joined && !o.gone; }))
        return false;
    if (std::find(stood_in_for_.begin(), stood_in_for_.end(), peer) != stood_in_for_.end())
        return true;
    const Link* l = link_of(peer);
    if (!l || !l->gone || net_->clock_ms() - l->gone_at < kTakeOverMs) return false;
    stood_in_for_.push_back(peer);
    note("der Computer spielt für " + names_of(l->names) + ", bis er wieder da ist");
    if (waiting_seat_) waiting_for(-1);
    return true;
}

void Session::waiting_for(int peer) {
    const int seat = peer < 0 ? 0 : game.players.current;
    if (seat == waiting_seat_) return;
    waiting_seat_ = seat;
    net_->set_window_title(ui::kMainWindow, seat ? std::string(kTitle) + " - Warte auf " +
                                                       state::read_text(seat, state::kName) + " …"
                                                 : kTitle);
    if (seat) note("warte auf " + state::read_text(seat, state::kName));
    if (role_ != Role::Host) return;
    Message w;
    w.type = Type::Waiting;
    w.seat = seat;
    for (Link& o : links_)
        if (o.joined && !o.gone) send(o, w);
}

void Session::wait_a_moment() {
    // The window's own input changes nothing of the game while another computer's player acts;
    // only a close request counts: this computer leaves the game.
    ui::EventRecord e;
    for (int n = 0; n < 200 && net_->next_event(e); ++n) {
        if (e.kind == 4 && e.window == ui::kMainWindow) window_closed();
        if (live_) own_input(*net_, e, true);
    }
    net_->idle(quiet_wait_ms());
}

int Session::quiet_wait_ms() {
    if (!live_) return ui::kUntilInput;
    // Until something comes (every game says once a second that it is there), or until a game
    // would have been silent too long, or until the minute after which the computer takes a
    // gone player's seat over: so a wait wakes for nothing else.
    const int64_t now = net_->clock_ms();
    int64_t due = now + kTakeOverMs;
    for (const Link& l : links_) {
        if (l.joined && !l.gone) due = std::min(due, l.heard + kSilentMs + 1);
        if (!l.joined && !l.gone) due = std::min(due, l.opened + kHelloMs);
    }
    if (role_ == Role::Host)
        if (const Link* a = link_of(acting()); a && a->gone)
            due = std::min(due, a->gone_at + kTakeOverMs + 1);
    return int(std::clamp<int64_t>(due - now, 1, kTakeOverMs));
}

void Session::window_closed() {
    note("das Fenster wurde geschlossen: dieser Rechner verlässt das Spiel");
    end();
    ui::end_program();
}

void Session::host_is_lost(const std::string& why) {
    note("Verbindung zum Gastgeber verloren: " + why);
    // The game as it stood when the turn in progress began is kept as the saved game: any of
    // the players can host it again.
    GameState s;
    std::string reason;
    bool kept = false;
    if (!last_turn_start_.empty() && read_state(last_turn_start_, s) && apply_state(s, reason))
        kept = state::save_game();
    ui::Services* net = net_;
    end();
    net->message_box(1,
                     std::string("Die Verbindung zum Gastgeber ist abgebrochen.") +
                         (kept ? "|Das Spiel vom Beginn dieses Zuges ist gespeichert." : ""),
                     1, " Ok ");
    ui::end_program();
}

void Session::turn_ended() {
    if (!live_) return;
    flush();
    const uint64_t check = state::game_check_value();
    if (role_ == Role::Host) {
        own_checks_[turn_] = check;
        own_states_[turn_] = state_bytes(current_state());
        while (own_states_.size() > kKeptStates) own_states_.erase(own_states_.begin());
        while (own_checks_.size() > 4 * kKeptStates) own_checks_.erase(own_checks_.begin());
        for (Link& l : links_) {
            if (!l.joined || l.gone) continue;
            // Answers left over from the turn that ended: that game played another game.
            if (!l.answers.empty() && l.answers.front().turn == turn_ &&
                l.next_entry < l.answers.front().entries.size())
                drop(l, "mehr Antworten, als der Zug brauchte");
            else
                answer_checks(l);
        }
        turn_ += 1;
        turn_log_.clear();
        turn_log_from_ = 0;
        stand_in_beats_[0] = stand_in_beats_[1] = 0;
        return;
    }
    Link& h = links_.front();
    if (!h.answers.empty() && h.answers.front().turn == turn_ &&
        h.next_entry < h.answers.front().entries.size())
        host_is_lost("mehr Antworten, als der Zug brauchte");
    Message c;
    c.type = Type::TurnCheck;
    c.turn = turn_;
    c.check = check;
    send(h, c);
    // The host's word on this turn before the next one begins.
    while (!verdicts_.count(turn_) || (!verdicts_[turn_] && !state_ready_)) {
        pump();
        if (h.gone) host_is_lost("Verbindung beendet");
        if (verdicts_.count(turn_) && (verdicts_[turn_] || state_ready_)) break;
        wait_a_moment();
    }
    if (!verdicts_[turn_]) {
        GameState s;
        std::string reason;
        if (!read_state(incoming_, s) || !apply_state(s, reason))
            host_is_lost("der Spielstand des Gastgebers ist unlesbar");
        note("Zug " + std::to_string(turn_) +
             " wich vom Spiel des Gastgebers ab: es geht mit dessen Spielstand weiter");
    }
    verdicts_.erase(turn_);
    state_ready_ = false;
    last_turn_start_ = state_bytes(current_state());
    turn_ += 1;
}

void Session::end() {
    if (net_) {
        for (Link& l : links_)
            if (!l.gone) net_->net_close(l.conn);
        if (listener_) net_->net_close(listener_);
        if (lan_) net_->net_close(lan_);
    }
    lan_ = 0;
    links_.clear();
    listener_ = 0;
    role_ = Role::None;
    live_ = false;
    me_ = kHostPeer;
    next_peer_ = 1;
    game_id_ = 0;
    join_state_ = JoinState::Asking;
    turn_ = 1;
    out_.clear();
    out_bytes_ = 0;
    out_from_ = -1;
    own_checks_.clear();
    own_states_.clear();
    verdicts_.clear();
    incoming_.clear();
    state_ready_ = false;
    last_turn_start_.clear();
    turn_log_.clear();
    turn_log_from_ = 0;
    stood_in_for_.clear();
    stand_in_ = false;
    stand_in_beats_[0] = stand_in_beats_[1] = 0;
    local_only_ = false;
    catching_up_ = false;
    caught_up_mark_ = false;
    waiting_seat_ = 0;
    own_names_.clear();
    refusal_wait_s_ = 0;
    own_secret_.clear();
    ask_ = false;
    given_secret_.clear();
    player_here_ = true;
    tries_.clear();
    crowded_ = false;
}

}  // namespace network
