#include "network/lobby.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "journal/recorder.h"
#include "network/door.h"
#include "network/invitation.h"
#include "network/lan.h"
#include "network/seam.h"
#include "network/seat_secret.h"
#include "network/session.h"
#include "state/game.h"
#include "state/player_table.h"
#include "state/settings.h"
#include "state/text_file.h"
#include "ui/events.h"
#include "ui/program_end.h"
#include "ui/services.h"

namespace network {

using state::game;

namespace {

// The dialog of the network game, over the title window.
constexpr int kWindow = 40;
constexpr int kPortField = 201, kNamesField = 202, kAddressField = 205, kCodeField = 206;
constexpr int kCodeShown = 203, kSeatsShown = 204, kDoorShown = 208, kInvitationField = 209;
constexpr int kOpenButton = 301, kBeginButton = 302, kCancelButton = 303, kSearchButton = 304;
// The question after a refusal of seats that are another computer's.
constexpr const char* kAskHost = "Den Gastgeber fragen, ob Sie wieder mitspielen dürfen?";
// The box of both dialogs when the names of this computer's players cannot be read.
constexpr const char* kNamesAsked =
    "Bitte geben Sie die Namen der Spieler an diesem Rechner ein,|mit Komma getrennt.";

void add(ui::ControlClass cls, const std::string& text, int id, int style, ui::Rect r) {
    ui::services().add_control(kWindow, cls, text, id, style, r);
}

void label(const std::string& text, int id, ui::Rect r) {
    add(ui::ControlClass::Static, text, id, 0, r);
}

void field(const std::string& text, int id, ui::Rect r) {
    add(ui::ControlClass::Edit, text, id, ui::kStyleTabStop | ui::kStyleBorder, r);
}

void open_dialog(const std::string& title, int h) {
    ui::Services& ui = ui::services();
    // The dialog is centred: on a screen 1024 wide and 768 high, one of height 330 stands at 332,
    // 219.
    const ui::Size screen = ui.screen_size();
    const int w = 360;
    ui.create_dialog(kWindow, title, {(screen.w - w) / 2, (screen.h - h) / 2, w, h},
                     "Times New Roman", 16);
}

void show_dialog() {
    ui::services().show_dialog(kWindow);
    ui::services().set_background(kWindow, {192, 192, 192});
}

// A press on one of the dialog's buttons, or 0; waits for input a moment when nothing came.
// The title window's own events (its paint) go on to the game as ever.
int next_press() {
    ui::EventRecord e;
    ui::Services& ui = ui::services();
    while (ui.next_event(e)) {
        if (e.window == kWindow && e.kind == ui::kControl) return e.control_id;
        if (e.window == kWindow && e.kind == ui::kCloseAsked) return kCancelButton;
    }
    ui.idle_for_input(200);
    return 0;
}

std::string trimmed(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return "";
    const size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

// Digits only, so signs are refused, and at most nine of them, which fits a 32-bit long. v is
// already overwritten when the range test fails.
bool read_number(const std::string& text, long low, long high, long& v) {
    const std::string t = trimmed(text);
    if (t.empty() || t.size() > 9 || t.find_first_not_of("0123456789") != std::string::npos)
        return false;
    v = std::strtol(t.c_str(), nullptr, 10);
    return v >= low && v <= high;
}

// Ends the session before the window goes and the program is left. It does not return, so the
// loops that call it need no exit of their own.
[[noreturn]] void cancel() {
    session().end();
    ui::services().close_window(kWindow);
    ui::end_program();
}

std::string seat_list(const std::vector<std::string>& names, const std::vector<int>& owners) {
    std::string s = "Spieler:";
    for (size_t k = 0; k < names.size(); ++k)
        s += "\n" + names[k] + (owners[k] == kHostPeer ? " (hier)" : "");
    return s;
}

journal::Recorder* recorder() {
    // Gives null when no keeper is installed or when it is of another type, such as a Replayer;
    // callers have to test for it.
    return dynamic_cast<journal::Recorder*>(journal::keeper());
}

// The platform itself, below the journal: the connections are no answers of the game.
ui::Services& platform() {
    journal::Recorder* r = recorder();
    return r ? r->base() : ui::services();
}

// The seats fill the player table, and every joined game gets the game.
void begin_hosted_game() {
    Session& s = session();
    fill_player_table(s.seat_names(), s.seat_owners());
    journal::Recorder* r = recorder();
    s.begin_as_host(r ? r->game_id() : 1);
}

// What the router said about the host's port, once it changed since `shown`: the dialog's text
// and invitation field (where the dialog has them) and the network log.
bool tell_door(ui::PortMapping& shown, int port, uint32_t code, bool in_dialog) {
    const ui::PortMapping now = platform().net_port_mapping();
    if (now.state == shown.state && now.outside_address == shown.outside_address &&
        now.outside_port == shown.outside_port && now.method == shown.method &&
        now.local_address == shown.local_address)
        return false;
    shown = now;
    const std::string text = door_text(now, port);
    const std::string line = door_invitation(now, port, code, platform().net_host_fingerprint());
    if (in_dialog) {
        ui::services().set_control_text(kWindow, kDoorShown, text);
        ui::services().set_control_text(kWindow, kInvitationField, line);
    }
    if (now.state != ui::PortMapping::Asking) {
        session().note(text);
        if (!line.empty()) session().note("Einladung: " + line);
    }
    return true;
}

void open_host_dialog() {
    open_dialog("Spiel eröffnen", 425);
    label("Namen der Spieler an diesem Rechner\n(mit Komma getrennt)", 102, {15, 10, 330, 34});
    field("", kNamesField, {15, 46, 330, 22});
    label("Port", 101, {15, 80, 60, 20});
    field(std::to_string(kDefaultPort), kPortField, {80, 78, 80, 22});
    add(ui::ControlClass::Button, "Eröffnen", kOpenButton, ui::kStyleTabStop | ui::kStyleDefault,
        {200, 76, 100, 26});
    label("Beitrittscode", 103, {15, 115, 100, 20});
    add(ui::ControlClass::Static, "", kCodeShown, ui::kStyleBorder, {120, 113, 80, 22});
    add(ui::ControlClass::Static, "", kSeatsShown, ui::kStyleMultiLine | ui::kStyleBorder,
        {15, 145, 330, 130});
    add(ui::ControlClass::Button, "Spiel beginnen", kBeginButton, ui::kStyleTabStop,
        {15, 285, 140, 30});
    add(ui::ControlClass::Button, "Abbruch", kCancelButton, ui::kStyleTabStop | ui::kStyleCancel,
        {245, 285, 100, 30});
    // The door to the internet: what the router said, and the line to pass on.
    add(ui::ControlClass::Static, "", kDoorShown, ui::kStyleMultiLine | ui::kStyleBorder,
        {15, 325, 330, 62});
    label("Einladung", 108, {15, 395, 70, 20});
    field("", kInvitationField, {90, 393, 255, 22});
    ui::services().enable_control(kWindow, kBeginButton, false);
    show_dialog();
}

void show_seats() {
    const Session& s = session();
    ui::services().set_control_text(kWindow, kSeatsShown,
                                    seat_list(s.seat_names(), s.seat_owners()));
}

// "Eröffnen": the game opens with the fields as typed and asks the router for its port; false
// (with a box saying what is wrong) when one cannot be read or the port is taken.
bool open_game(long& port, uint32_t& code) {
    ui::Services& ui = ui::services();
    std::vector<std::string> names;
    if (!read_names(ui.control_text(kWindow, kNamesField), names)) {
        ui::message_box(1, kNamesAsked, 1, " Ok ");
        return false;
    }
    if (!read_number(ui.control_text(kWindow, kPortField), 1024, 65535, port)) {
        ui::message_box(1, "Der Port muss eine Zahl von 1024 bis 65535 sein.", 1, " Ok ");
        return false;
    }
    code = new_join_code();
    if (!session().host(platform(), int(port), code, names)) {
        ui::message_box(1, "Der Port " + std::to_string(port) + " ist schon belegt.", 1, " Ok ");
        return false;
    }
    char shown[8];
    std::snprintf(shown, sizeof shown, "%06u", code);
    ui.set_control_text(kWindow, kCodeShown, shown);
    ui.enable_control(kWindow, kOpenButton, false);
    ui.enable_control(kWindow, kNamesField, false);
    ui.enable_control(kWindow, kPortField, false);
    show_seats();
    open_door(platform(), int(port));
    return true;
}

void host_game() {
    ui::Services& ui = ui::services();
    open_host_dialog();
    Session& s = session();
    bool open = false;
    long port = 0;
    uint32_t code = 0;
    ui::PortMapping door;
    for (;;) {
        const int press = next_press();
        if (press == kCancelButton) cancel();
        if (press == kOpenButton && !open) open = open_game(port, code);
        if (!open) continue;
        tell_door(door, int(port), code, true);
        if (s.poll_lobby()) {
            show_seats();
            ui.enable_control(kWindow, kBeginButton, s.seat_names().size() >= 2);
        }
        if (press == kBeginButton && s.seat_names().size() >= 2) break;
    }
    ui.close_window(kWindow);
    begin_hosted_game();
}

// "Suchen": asks the local network for its open games and waits a second for the answers.
std::vector<LanGame> find_games() {
    ui::Services& net = platform();
    std::vector<LanGame> found;
    const int sock = net.net_open_datagrams(0);
    if (!sock) return found;
    net.net_send_datagram(sock, "", kLanPort, lan_question());
    const int64_t until = net.clock_ms() + 1000;
    // Ends after one second or with 16 games, whichever comes first.
    while (net.clock_ms() < until && found.size() < 16) {
        std::string bytes, address;
        int port = 0;
        LanGame g;
        if (net.net_receive_datagram(sock, bytes, address, port)) {
            // Anything that is not an exact answer is ignored. The limit of 255 characters matches
            // the one join_game puts on a typed address.
            if (read_lan_answer(bytes, g) && address.size() <= 255) {
                // Set only now, since read_lan_answer replaces the whole of g.
                g.address = address;
                found.push_back(g);
            }
            continue;
        }
        net.idle(int(until - net.clock_ms()));
    }
    net.net_close(sock);
    return found;
}

void open_join_dialog() {
    open_dialog("Spiel beitreten", 300);
    label("Namen der Spieler an diesem Rechner\n(mit Komma getrennt; keiner: zuschauen)", 102,
          {15, 10, 330, 34});
    field("", kNamesField, {15, 46, 330, 22});
    label("Adresse", 107, {15, 80, 100, 20});
    field("127.0.0.1", kAddressField, {120, 78, 225, 22});
    label("Port", 101, {15, 110, 100, 20});
    field(std::to_string(kDefaultPort), kPortField, {120, 108, 80, 22});
    label("Beitrittscode", 103, {15, 140, 100, 20});
    field("", kCodeField, {120, 138, 80, 22});
    add(ui::ControlClass::Static, "", kSeatsShown, ui::kStyleMultiLine | ui::kStyleBorder,
        {15, 172, 330, 60});
    add(ui::ControlClass::Button, "Beitreten", kOpenButton, ui::kStyleTabStop | ui::kStyleDefault,
        {15, 250, 120, 30});
    add(ui::ControlClass::Button, "Suchen", kSearchButton, ui::kStyleTabStop, {140, 250, 100, 30});
    add(ui::ControlClass::Button, "Abbruch", kCancelButton, ui::kStyleTabStop | ui::kStyleCancel,
        {245, 250, 100, 30});
    show_dialog();
}

// "Suchen": the open games found go into the dialog, the first one into the fields; returns
// that one (with its certificate's fingerprint), or none.
LanGame search_games() {
    ui::Services& ui = ui::services();
    ui.set_control_text(kWindow, kSeatsShown, "Suche offene Spiele …");
    const std::vector<LanGame> games = find_games();
    std::string list = games.empty() ? "Kein offenes Spiel im Netz gefunden." : "Offene Spiele:";
    for (const LanGame& g : games) {
        list += "\n" + g.address + ":" + std::to_string(g.port) + "  ";
        for (size_t k = 0; k < g.names.size(); ++k) list += (k ? ", " : "") + g.names[k];
    }
    ui.set_control_text(kWindow, kSeatsShown, list);
    // The network log says what the search found and what it filled in.
    if (games.empty()) {
        session().note("Suche: kein offenes Spiel gefunden");
        return {};
    }
    // The first one found is taken; another can be typed over it.
    ui.set_control_text(kWindow, kAddressField, games.front().address);
    ui.set_control_text(kWindow, kPortField, std::to_string(games.front().port));
    session().note("Suche: " +
                   (games.size() == 1 ? std::string("1 offenes Spiel")
                                      : std::to_string(games.size()) + " offene Spiele") +
                   " gefunden, eingetragen " + games.front().address + ":" +
                   std::to_string(games.front().port));
    return games.front();
}

// The join dialog while it asks a host: what was asked, and whether its player was asked to
// give the seats back.
struct JoinRequest {
    bool asking = false;
    std::string address;
    long port = 0, code = 0;
    std::vector<std::string> names;
    bool asked_host = false, secret_kept = false;
    // The game the search filled in, with its certificate's fingerprint: joined at that
    // address and port, the host must prove that it is that game.
    LanGame picked;
    std::string pin;

    // "Beitreten": the fields as typed; false (with a box saying what is wrong) when one
    // cannot be read.
    bool read_fields();
    bool ask(bool ask_host);
    // The secret of the seats, as soon as it came: kept for the next time.
    void keep_given_secret(Session::JoinState state);
    void refused();
    void lost();
};

bool JoinRequest::read_fields() {
    ui::Services& ui = ui::services();
    address = trimmed(ui.control_text(kWindow, kAddressField));
    // The host's certificate as an invitation gave it ("" when typed by hand).
    std::string invited_pin;
    // An invitation pasted into the address field fills the address, port and code.
    if (looks_like_invitation(address)) {
        Invitation inv;
        std::string why;
        if (!read_invitation(address, inv, why)) {
            ui::message_box(1, why, 1, " Ok ");
            return false;
        }
        char shown[8];
        std::snprintf(shown, sizeof shown, "%06u", inv.code);
        ui.set_control_text(kWindow, kAddressField, inv.host);
        ui.set_control_text(kWindow, kPortField, std::to_string(inv.port));
        ui.set_control_text(kWindow, kCodeField, shown);
        address = inv.host;
        invited_pin = inv.fingerprint;
        session().note("Einladung gelesen: " + inv.host + ":" + std::to_string(inv.port));
    }
    const std::string typed = ui.control_text(kWindow, kNamesField);
    // No name at all: this computer only watches.
    if (!read_names(typed, names) && !trimmed(typed).empty()) {
        ui::message_box(1, kNamesAsked, 1, " Ok ");
        return false;
    }
    if (!read_number(ui.control_text(kWindow, kPortField), 1, 65535, port)) {
        ui::message_box(1, "Der Port muss eine Zahl von 1 bis 65535 sein.", 1, " Ok ");
        return false;
    }
    const std::string code_text = trimmed(ui.control_text(kWindow, kCodeField));
    if (code_text.size() != 6 || !read_number(code_text, 0, 999999, code)) {
        ui::message_box(1, "Der Beitrittscode hat sechs Ziffern.", 1, " Ok ");
        return false;
    }
    pin = !invited_pin.empty()                               ? invited_pin
          : address == picked.address && port == picked.port ? picked.fingerprint
                                                             : "";
    if (address.empty() || address.size() > 255 || !ask(false)) {
        ui::message_box(1, "Die Adresse „" + address + "“ ist ungültig.", 1, " Ok ");
        return false;
    }
    return true;
}

bool JoinRequest::ask(bool ask_host) {
    ui::Services& ui = ui::services();
    asked_host = ask_host;
    secret_kept = false;
    if (!session().join(platform(), address, int(port), uint32_t(code), names,
                        ask_host ? "" : kept_secret(address, int(port)), ask_host, pin))
        return false;
    asking = true;
    ui.set_control_text(
        kWindow, kSeatsShown,
        ask_host ? "Warte auf die Antwort des Gastgebers …" : "Verbinde mit " + address + " …");
    ui.enable_control(kWindow, kOpenButton, false);
    return true;
}

void JoinRequest::keep_given_secret(Session::JoinState state) {
    const Session& s = session();
    if ((state != Session::JoinState::Joined && state != Session::JoinState::Started) ||
        s.seat_secret().empty() || secret_kept)
        return;
    secret_kept = true;
    if (s.seat_secret() != kept_secret(address, int(port)) &&
        !keep_secret(address, int(port), s.seat_secret()))
        std::fprintf(stderr, "Netzwerk: %s ließ sich nicht schreiben\n", state::kSeatSecretFile);
}

void JoinRequest::refused() {
    ui::Services& ui = ui::services();
    Session& s = session();
    asking = false;
    ui.set_control_text(kWindow, kSeatsShown, "");
    ui.enable_control(kWindow, kOpenButton, true);
    const Refusal why = s.refusal();
    const int wait_s = s.refusal_wait_s();
    s.end();
    // Seats that are another computer's: its player may ask the host's.
    if (why == Refusal::SeatOwned && !asked_host) {
        if (ui::message_box(2, refusal_text(int(why)) + "|" + kAskHost, 2, "Ja|Nein") == 1 &&
            !ask(true))
            ui::message_box(1, "Keine Verbindung zum Spiel.", 1, " Ok ");
        return;
    }
    ui::message_box(1,
                    why == Refusal::SeatOwned
                        ? refusal_text(int(why)) + "|Der Gastgeber hat nicht zugestimmt."
                        : refusal_text(int(why), wait_s),
                    1, " Ok ");
}

void JoinRequest::lost() {
    ui::Services& ui = ui::services();
    asking = false;
    ui.set_control_text(kWindow, kSeatsShown, "");
    ui.enable_control(kWindow, kOpenButton, true);
    ui::message_box(1, "Keine Verbindung zum Spiel.|Stimmen Adresse und Port?", 1, " Ok ");
    session().end();
}

void join_game() {
    ui::Services& ui = ui::services();
    open_join_dialog();
    Session& s = session();
    JoinRequest request;
    for (;;) {
        const int press = next_press();
        if (press == kCancelButton) cancel();
        if (press == kSearchButton && !request.asking) {
            request.picked = search_games();
            continue;
        }
        if (press == kOpenButton && !request.asking && !request.read_fields()) continue;
        if (!request.asking) continue;
        const Session::JoinState state = s.poll_join();
        request.keep_given_secret(state);
        switch (state) {
            case Session::JoinState::Asking:
                break;
            case Session::JoinState::Joined:
                ui.set_control_text(kWindow, kSeatsShown,
                                    "Beigetreten.\nWarte auf den Beginn des Spiels …");
                break;
            case Session::JoinState::Refused:
                request.refused();
                break;
            case Session::JoinState::Lost:
                request.lost();
                break;
            case Session::JoinState::Started:
                ui.close_window(kWindow);
                if (journal::Recorder* r = recorder()) r->continue_game(s.game_id(), s.turn());
                return;
        }
    }
}

}  // namespace

bool serve_game(int port, int players) {
    Session& s = session();
    const uint32_t code = new_join_code();
    // Nobody sits at a server to let a player in without his seats' secret.
    if (!s.host(platform(), port, code, {}, false)) return false;
    std::printf("Beitrittscode: %06u\n", code);
    // What a joining game checks the host by (the list of open games carries it too).
    if (const std::string fp = platform().net_host_fingerprint(); !fp.empty())
        std::printf("Fingerabdruck: %s\n", fp.c_str());
    std::fflush(stdout);
    open_door(platform(), port);
    ui::PortMapping door;
    while (s.seat_names().size() < size_t(std::max(players, 2))) {
        // What the router said goes to the output too, for whoever started the server.
        if (tell_door(door, port, code, false) && door.state != ui::PortMapping::Asking) {
            std::printf("%s\n", door_text(door, port).c_str());
            const std::string line =
                door_invitation(door, port, code, platform().net_host_fingerprint());
            if (!line.empty()) std::printf("Einladung: %s\n", line.c_str());
            std::fflush(stdout);
        }
        s.poll_lobby();
        // Once a second: a connection that never says who it is goes again.
        platform().idle(1000);
    }
    begin_hosted_game();
    install_seam();
    return true;
}

void battlefield_open() {
    session().battlefield_open();
}

bool network_mode() {
    return state::game_mode() == state::GameMode::Network;
}

uint32_t new_join_code() {
    // Keeps the code within 0 to 999999, the six digits that are shown and typed.
    return platform().net_join_code() % 1000000;
}

// Blank pieces are skipped, so "A, ,B" gives two names. False comes for no name at all, a name
// valid_name refuses, or more than kMaxSeats of them; names may then hold the ones read before.
bool read_names(const std::string& field, std::vector<std::string>& names) {
    names.clear();
    size_t at = 0;
    while (at <= field.size()) {
        size_t end = field.find(',', at);
        if (end == std::string::npos) end = field.size();
        const std::string n = trimmed(field.substr(at, end - at));
        if (!n.empty()) {
            if (!valid_name(n) || names.size() >= size_t(kMaxSeats)) return false;
            names.push_back(n);
        }
        at = end + 1;
    }
    return !names.empty();
}

std::string refusal_text(int refusal, int wait_s) {
    if (refusal == int(kOtherBattlefield))
        return "Das Schlachtfeld dieses Spiels ist auf diesem Computer anders.";
    switch (static_cast<Refusal>(refusal)) {
        case Refusal::TooManyCodes:
            return "Zu viele falsche Beitrittscodes. Bitte in " + std::to_string(wait_s) +
                   (wait_s == 1 ? " Sekunde" : " Sekunden") + " wieder versuchen.";
        case Refusal::SeatOwned:
            return "Der Platz gehört einem anderen Rechner.";
        case Refusal::WrongCode:
            return "Der Beitrittscode stimmt nicht.|Fragen Sie den Gastgeber nach dem Code, den "
                   "sein Spiel zeigt.";
        case Refusal::OtherVersion:
            return "Das Spiel des Gastgebers hat eine andere Version.|Beitreten geht nur mit "
                   "derselben Version.";
        case Refusal::Full:
            return "Das Spiel ist voll: mehr als 16 Spieler gehen nicht.";
        case Refusal::BadNames:
            return "Der Gastgeber nimmt diese Namen nicht an.";
        case Refusal::Started:
            return "Das Spiel hat schon begonnen.|Mit leerem Namensfeld können Sie zuschauen.";
        case Refusal::WrongHost:
            return "Unter dieser Adresse antwortet ein anderes Spiel als das gesuchte.|Sein "
                   "Zertifikat passt nicht zum Fingerabdruck; Beitrittscode und Namen wurden "
                   "nicht gesendet.";
    }
    return "Der Gastgeber hat den Beitritt abgelehnt.";
}

// Rows count from 1 and the lists from 0; owners must be at least as long as names. Groups go
// round in fours: rows 1 to 5 get 1, 2, 3, 4, 1.
void fill_player_table(const std::vector<std::string>& names, const std::vector<int>& owners) {
    game.players.count = int(names.size());
    for (int k = 1; k <= game.players.count; ++k) {
        state::initialise_row(k);
        state::write_text(k, state::kName, names[size_t(k - 1)]);
        state::write_number(k, state::kGroup, (k - 1) % 4 + 1);
        state::write_number(k, state::kNetworkSeat, owners[size_t(k - 1)]);
    }
}

void set_up_game() {
    const int choice = ui::message_box(
        2, "Netzwerk - Modus||Wollen Sie ein Spiel eröffnen|oder einem Spiel beitreten?", 1,
        "Spiel eröffnen|Spiel beitreten|Abbruch");
    if (choice == 1)
        host_game();
    else if (choice == 2)
        join_game();
    else
        cancel();
    // Reached only when a game has begun, because cancel() does not return.
    install_seam();
}

}  // namespace network
