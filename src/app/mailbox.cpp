#include "app/mailbox.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "app/replay.h"
#include "journal/journal_file.h"
#include "journal/keeper.h"
#include "journal/recorder.h"
#include "journal/replayer.h"
#include "journal/start_state.h"
#include "state/game.h"
#include "state/player_table.h"
#include "state/random.h"
#include "state/saved_game.h"
#include "state/settings.h"
#include "state/text_file.h"
#include "ui/events.h"
#include "ui/program_end.h"
#include "ui/services.h"

namespace app {

using state::game;

namespace {

constexpr const char* kKnownGamesFile = "mailbox.dat";
constexpr size_t kMaxKnownGames = 100;
// A turn file holds a few turns of a game: a few kilobytes. Anything far bigger is foreign.
constexpr size_t kMaxTurnFileBytes = size_t(4) << 20;

struct KnownGame {
    uint64_t id = 0;
    int64_t turn = 0;        // the last turn played here
    uint64_t check = 0;      // the game's check value at its end
    std::vector<int> seats;  // the players of this computer; none known: any
    std::string file;        // the turn file written at the end of that turn
    std::string next;        // the player it went to
};

// Takes exactly 16 lower-case hex digits; capitals are refused. Each digit shifts the value up by
// four bits, so a text ending in "1f" after zeros gives 1 * 16 + 15 = 31. On false, `v` may hold a
// partial value.
bool hex_of(const std::string& s, uint64_t& v) {
    if (s.size() != 16) return false;
    v = 0;
    for (char c : s) {
        const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (d < 0) return false;
        v = v << 4 | uint64_t(d);
    }
    return true;
}

bool digits_of(const std::string& s, size_t most) {
    return !s.empty() && s.size() <= most && s.find_first_not_of("0123456789") == std::string::npos;
}

// The next word of `line` from `pos`, up to a blank or the end.
std::string word(const std::string& line, size_t& pos) {
    const size_t end = std::min(line.find(' ', pos), line.size());
    std::string w = line.substr(pos, end - pos);
    pos = end < line.size() ? end + 1 : end;
    return w;
}

// "mailbox.dat": one game a line, "id turn check", then (since the players of a computer are
// remembered) "seats file name": the seats as numbers joined by commas, the turn file last
// written and the name of the player it went to. A damaged line is left out.
bool known_game_of(const std::string& line, KnownGame& g) {
    if (line.size() > 400) return false;
    size_t pos = 0;
    const std::string id = word(line, pos), turn = word(line, pos), check = word(line, pos);
    if (!hex_of(id, g.id) || !digits_of(turn, 10) || !hex_of(check, g.check)) return false;
    g.turn = std::stoll(turn);
    if (pos >= line.size()) return true;
    const std::string seats = word(line, pos);
    for (size_t at = 0; at <= seats.size();) {
        const size_t comma = std::min(seats.find(',', at), seats.size());
        const std::string n = seats.substr(at, comma - at);
        if (!digits_of(n, 2) || std::stoi(n) < 1 || std::stoi(n) > 17) return false;
        g.seats.push_back(std::stoi(n));
        at = comma + 1;
    }
    g.file = word(line, pos);
    if (g.file.compare(0, 4, "zug-") != 0 || g.file.find('/') != std::string::npos) return false;
    g.next = line.substr(pos);
    return true;
}

std::vector<KnownGame> known_games() {
    std::vector<KnownGame> games;
    state::TextReader in(kKnownGamesFile, 64 << 10);
    while (in.opened() && !in.eof() && games.size() < kMaxKnownGames) {
        KnownGame g;
        if (known_game_of(in.read_line(), g)) games.push_back(g);
    }
    return games;
}

std::optional<KnownGame> known_game(uint64_t id) {
    for (const KnownGame& g : known_games())
        if (g.id == id) return g;
    return std::nullopt;
}

bool seat_taken_here(const KnownGame& g, int player) {
    return g.seats.empty() || std::find(g.seats.begin(), g.seats.end(), player) != g.seats.end();
}

bool remember_game(const KnownGame& g) {
    std::vector<KnownGame> games = known_games();
    std::erase_if(games, [&](const KnownGame& k) { return k.id == g.id; });
    games.insert(games.begin(), g);
    if (games.size() > kMaxKnownGames) games.resize(kMaxKnownGames);
    state::TextWriter out;
    for (const KnownGame& k : games) {
        std::string seats;
        for (int n : k.seats) seats += (seats.empty() ? "" : ",") + std::to_string(n);
        std::string line =
            journal::hex64(k.id) + " " + std::to_string(k.turn) + " " + journal::hex64(k.check);
        if (!seats.empty()) line += " " + seats + " " + k.file + " " + k.next;
        out.write_line(line);
    }
    return state::write_game_file(kKnownGamesFile, out.text());
}

// A turn file: "BRONTAL-ZUGDATEI 1", then for each sitting "sitzung N" and the N bytes of its
// journal. A sitting is the journal of one computer's part of the game: from the state its
// player got, the turns it replayed, to the end of its own turn.
constexpr const char* kTurnFileMagic = "BRONTAL-ZUGDATEI 1";
constexpr size_t kMaxSittings = 40;

struct Sitting {
    journal::Journal journal;  // its text is the sitting's bytes
    int player = 0;            // whose turn it was when it began: the player of that computer
};

bool read_sittings(const std::string& bytes, std::vector<Sitting>& out) {
    size_t pos = 0;
    const auto line = [&](std::string& l) {
        const size_t end = bytes.find('\n', pos);
        if (end == std::string::npos || end - pos > 100) return false;
        l = bytes.substr(pos, end - pos);
        pos = end + 1;
        return true;
    };
    std::string l;
    if (!line(l) || l != kTurnFileMagic) return false;
    while (pos < bytes.size()) {
        if (out.size() >= kMaxSittings || !line(l) || l.compare(0, 8, "sitzung ") != 0)
            return false;
        const std::string digits = l.substr(8);
        if (digits.empty() || digits.size() > 8 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        const size_t n = std::stoul(digits);
        if (n > bytes.size() - pos) return false;
        Sitting s;
        std::string reason;
        if (!journal::read_journal(bytes.substr(pos, n), s.journal, reason)) return false;
        pos += n;
        out.push_back(std::move(s));
    }
    return !out.empty();
}

// The sittings a turn file carries on from this computer: those received that the next player
// has not seen, and this one's own.
std::vector<Sitting> received;
// Empty after a failed write as well as before the first one.
std::string last_file;

std::string turn_file_text(const std::vector<Sitting>& sittings, size_t from,
                           const std::string& own) {
    std::string text = std::string(kTurnFileMagic) + "\n";
    for (size_t k = from; k < sittings.size(); ++k)
        text += "sitzung " + std::to_string(sittings[k].journal.text.size()) + "\n" +
                sittings[k].journal.text;
    return text + "sitzung " + std::to_string(own.size()) + "\n" + own;
}

// The folder a file of the game lies in, as a whole path.
std::string folder_of(const std::string& name) {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::absolute(state::file_path(name), ec);
    return (ec ? std::filesystem::path(state::file_path(name)) : p).parent_path().string();
}

// The end of a turn by mail at this computer: the box that says where the turn file lies and
// whom to send it to, then the program ends. A replay of the journal answers the box as it was
// answered, and opens no folder.
[[noreturn]] void end_turn_by_mail(const std::string& name, bool written, bool live) {
    const std::string who = state::read_text(game.players.current, state::kName);
    if (written) {
        const std::string path = folder_of(name) + "/" + name;
        const int answer = ui::message_box(
            4, "Dein Zug ist in der Datei|" + path + "|gespeichert. Schick sie an " + who + ".", 1,
            " Ok |Ordner zeigen");
        if (answer == 2 && live) ui::services().open_folder(folder_of(name));
    } else {
        ui::message_box(1, "Die Zugdatei " + name + " konnte nicht geschrieben werden!", 1, " Ok ");
    }
    ui::end_program();
}

// A saved game by mail: "mailbox-stand.brz" holds, beside the saved game, the turn file as far
// as the game had come when it was saved, so that "Altes Spiel" goes on with that turn by mail.
constexpr const char* kSavedTurnFile = "mailbox-stand.brz";
constexpr const char* kSavedTurnMagic = "BRONTAL-ZUGSTAND 1";

// FNV-1a over the saved game's bytes: which saved game the turn file so far belongs to.
uint64_t text_check(const std::string& text) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    return h;
}

// Writes the turn file when the turn of this computer's player has ended and a player of
// another computer is next; keeps the turn file so far beside every saved game.
class MailboxKeeper : public journal::Keeper {
  public:
    // The recorder is held by reference and not owned; it must outlive this keeper.
    explicit MailboxKeeper(journal::Recorder& recorder) : recorder_(recorder) {}

    void game_begins() override {
        recorder_.game_begins();
        own_player_ = game.players.current;
        active_ = this;
        previous_gate_ = state::current_write_gate();
        state::set_write_gate(gate);
    }

    void turn_ends() override {
        // The recorder must close the turn first, since the file takes its text and turn count.
        // The current player is by now the one who moves next: while that is a computer player,
        // the same sitting simply runs on, so one journal can hold several turns.
        recorder_.turn_ends();
        if (state::is_computer(game.players.current)) return;
        write_turn_file();
    }

    ~MailboxKeeper() override {
        if (active_ == this) {
            active_ = nullptr;
            if (state::current_write_gate() == gate) state::set_write_gate(previous_gate_);
        }
    }

  private:
    static bool gate(const std::string& name, const std::string& text) {
        MailboxKeeper* k = active_;
        const bool ok = k && k->previous_gate_ ? k->previous_gate_(name, text)
                                               : state::write_game_file(name, text);
        if (ok && k && name == state::kSaveFile) k->keep_turn_so_far(text);
        return ok;
    }

    // Beside the saved game: the turn file as it would be now, every sitting received and this
    // one so far. Not a file of the game's rules: its write is no answer of the journal's.
    void keep_turn_so_far(const std::string& saved) {
        const int64_t turn = recorder_.first_turn() + recorder_.turns();
        const std::string text = std::string(kSavedTurnMagic) + "\n" +
                                 journal::hex64(text_check(saved)) + " " + std::to_string(turn) +
                                 "\n" + turn_file_text(received, 0, recorder_.text_so_far());
        state::write_game_file(kSavedTurnFile, text);
    }

    void write_turn_file() {
        const int next = game.players.current;
        // The sittings since the next player's own last one.
        size_t from = 0;
        for (size_t k = 0; k < received.size(); ++k)
            if (received[k].player == next) from = k + 1;
        const std::string text = turn_file_text(received, from, recorder_.text());
        const int64_t last_turn = recorder_.first_turn() + recorder_.turns() - 1;
        const std::string name = "zug-" + journal::hex64(recorder_.game_id()).substr(8) + "-" +
                                 std::to_string(last_turn + 1) + ".brz";
        const bool written = state::write_game_file(name, text);
        if (written) {
            KnownGame g;
            g.id = recorder_.game_id();
            g.turn = last_turn;
            g.check = state::game_check_value();
            if (const auto known = known_game(g.id)) g.seats = known->seats;
            if (own_player_ >= 1 &&
                std::find(g.seats.begin(), g.seats.end(), own_player_) == g.seats.end())
                g.seats.push_back(own_player_);
            std::sort(g.seats.begin(), g.seats.end());
            g.file = name;
            g.next = state::one_line(state::read_text(next, state::kName));
            remember_game(g);
        }
        last_file = written ? name : "";
        end_turn_by_mail(name, written, true);
    }

    journal::Recorder& recorder_;
    int own_player_ = 0;
    state::WriteGate previous_gate_ = nullptr;
    static inline MailboxKeeper* active_ = nullptr;
};

std::unique_ptr<MailboxKeeper> keeper;

// Null when no keeper is installed, and also once a MailboxKeeper is, because that one wraps the
// recorder and is not a Recorder itself.
journal::Recorder* recorder() {
    return dynamic_cast<journal::Recorder*>(journal::keeper());
}

// Reading stops at the first block that passes the limit, so a huge file costs at most one 64 KB
// block beyond it.
bool read_bounded(const std::string& path, std::string& data) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        data.append(buf, n);
        if (data.size() > kMaxTurnFileBytes) break;
    }
    std::fclose(f);
    return data.size() <= kMaxTurnFileBytes;
}

// The platform for the check of a turn file before it is shown: the replay answers everything
// from outside, so nothing is drawn or asked.
class SilentServices : public ui::Services {
  public:
    void open_window(int, ui::WindowStyle, const std::string&, ui::Rect) override {}
    void set_window_title(int, const std::string&) override {}
    void show_window(int) override {}
    void show_maximised(int) override {}
    void close_window(int) override {}
    bool window_exists(int) override { return false; }
    void enable_window(int, bool) override {}
    bool window_enabled(int) override { return true; }
    void bring_to_front(int) override {}
    ui::Size client_size(int) override { return {}; }
    ui::Size screen_size() override { return {}; }
    ui::Size client_origin(int) override { return {}; }
    ui::WindowAt window_at(int, int) override { return {}; }
    void set_main_scroll_range(bool, int, int) override {}
    void set_main_scroll_pos(bool, int) override {}
    int main_scroll_pos(bool) override { return 0; }
    void create_dialog(int, const std::string&, ui::Rect, const std::string&, int) override {}
    void add_control(int, ui::ControlClass, const std::string&, int, int, ui::Rect) override {}
    void show_dialog(int) override {}
    void set_background(int, ui::Color) override {}
    void set_control_text(int, int, const std::string&) override {}
    std::string control_text(int, int) override { return ""; }
    void set_check(int, int, int) override {}
    int check(int, int) override { return 0; }
    void set_scroll_range(int, int, int, int) override {}
    void set_scroll_pos(int, int, int) override {}
    int scroll_pos(int, int) override { return 0; }
    void enable_control(int, int, bool) override {}
    std::string choose_file(const std::string&) override { return ""; }
    // Answers with the third argument, which is the number of the " Ok " button in the boxes of
    // this code.
    int message_box(int, const std::string&, int d, const std::string&) override { return d; }
    bool next_event(ui::EventRecord&) override { return false; }
    void idle(int) override {}
    void validate_window(int) override {}
    void create_offscreen(int, int) override {}
    void delete_offscreen() override {}
    void set_draw_target(int) override {}
    void set_clip(ui::Rect) override {}
    void clear_clip() override {}
    void fill_rect(int, int, int, int, ui::Color, ui::Color) override {}
    void frame_rect(int, int, int, int, ui::Color) override {}
    void fill_disc(int, int, int, ui::Color, ui::Color) override {}
    void draw_circle(int, int, int, ui::Color, int) override {}
    void draw_line(int, int, int, int, ui::Color, int) override {}
    void set_pixel(int, int, ui::Color) override {}
    ui::Color pixel(int, int) override { return {}; }
    void set_font(const std::string&, int) override {}
    int text_width(const std::string&) override { return 0; }
    void draw_text(int, int, const std::string&, ui::Color, ui::TextBackground,
                   ui::Color) override {}
    void draw_text_in_rect(ui::Rect, const std::string&, int, ui::Color) override {}
    void copy_to_window(int, ui::Rect) override {}
    int load_picture(const std::string&) override { return 0; }
    ui::Size picture_size(int) override { return {}; }
    void draw_picture(int, int, int) override {}
    void draw_picture_and(int, int, int, ui::Color) override {}
    int capture_picture(ui::Rect) override { return 0; }
    void delete_picture(int) override {}
    void set_palette(int, const ui::Palette&) override {}
    void delete_palette(int) override {}
    std::string media_command(const std::string&) override { return ""; }
    int64_t clock_ms() override { return 0; }
    ui::MouseState mouse_state(int) override { return {}; }
    void set_cursor(ui::Cursor) override {}
    int screen_depth() override { return 32; }
    // The cast comes before the shift, because 1 << 32 does not fit a 32-bit int.
    int64_t free_memory() override { return int64_t(1) << 32; }
};

}  // namespace

bool mailbox_mode() {
    return state::game_mode() == state::GameMode::Mailbox;
}

const std::string& last_turn_file() {
    return last_file;
}

void forget_mailbox_game() {
    // The journal holds a bare pointer to the keeper, so it has to be taken out before the object
    // is destroyed. A different keeper installed meanwhile is left alone.
    if (keeper && journal::keeper() == keeper.get()) journal::install_keeper(nullptr);
    keeper.reset();
    received.clear();
    last_file.clear();
}

void begin_mailbox_game() {
    journal::Recorder* r = recorder();
    // A game taken from a turn file already has its keeper and keeps it; a second call also does
    // nothing. The mailbox setting is not looked at here.
    if (!r || keeper) return;
    keeper = std::make_unique<MailboxKeeper>(*r);
    journal::install_keeper(keeper.get());
}

namespace {

// The game, its random source, platform and keeper as they were, back when this ends.
class KeptGame {
  public:
    KeptGame()
        : game_(std::make_unique<state::Game>(game)),
          random_(state::random_state()),
          services_(ui::installed_services()),
          keeper_(journal::keeper()) {}
    ~KeptGame() {
        game = *game_;
        state::set_random_state(random_);
        ui::set_services(services_);
        journal::install_keeper(keeper_);
        ui::event = {};
    }

  private:
    std::unique_ptr<state::Game> game_;
    state::RandomState random_;
    ui::Services* services_;
    journal::Keeper* keeper_;
};

// Every sitting replayed in turn on `platform`: each must hold to its end, and the next must
// begin where it ended. "" when all is well, otherwise the German reason.
std::string replay_sittings(std::vector<Sitting>& sittings, ui::Services& platform, bool show) {
    uint64_t end_check = 0;
    for (size_t k = 0; k < sittings.size(); ++k) {
        const journal::Journal& j = sittings[k].journal;
        {
            // Where the sitting begins: the player whose turn it is, and the state's check value.
            const KeptGame kept;
            std::string r;
            if (!journal::apply_start_state(j.header.start, r) ||
                !state::set_random_state(j.header.random))
                return "Die Zugdatei ist beschädigt und wurde nicht geladen.";
            if (state::game_mode() != state::GameMode::Mailbox)
                return "Die Zugdatei ist kein Spiel per Mailbox.";
            sittings[k].player = game.players.current;
            if (k > 0 && state::game_check_value() != end_check)
                return "Die Zugdatei stimmt nicht: Zug " + std::to_string(j.header.first_turn) +
                       " beginnt nicht, wo der Zug davor endet. Sie wurde nicht geladen.";
        }
        ui::Services* live = ui::installed_services();
        journal::Keeper* live_keeper = journal::keeper();
        const ReplayResult result = replay_journal(j, platform, show, 2);
        ui::set_services(live);
        journal::install_keeper(live_keeper);
        const long ended = j.ended_turns;
        if (result.outcome == ReplayResult::Refused) return result.message;
        if (result.outcome != ReplayResult::JournalEnds || result.turns_checked != ended)
            return "Die Zugdatei stimmt nicht: Zug " +
                   std::to_string(j.header.first_turn + result.turn - 1) +
                   " weicht vom Spiel ab. Sie wurde nicht geladen.";
        end_check = state::game_check_value();
    }
    return "";
}

}  // namespace

namespace {

// What the checks of a turn file found: "" in `why` when it may be played.
struct TurnFileCheck {
    std::string why;
    bool known = false;    // a game this computer plays
    std::string question;  // for a game new to this computer: whether to take it
};

std::string names_joined(const std::vector<std::string>& names) {
    std::string text;
    for (size_t k = 0; k < names.size(); ++k)
        text += (k == 0 ? "" : k + 1 == names.size() ? " und " : ", ") + names[k];
    return text;
}

TurnFileCheck check_turn_file_whole(const std::string& bytes) {
    TurnFileCheck c;
    std::vector<Sitting> sittings;
    if (!read_sittings(bytes, sittings)) {
        c.why = "Die Zugdatei ist beschädigt und wurde nicht geladen.";
        return c;
    }
    const journal::Header& first = sittings.front().journal.header;
    int64_t turn = first.first_turn;
    for (size_t k = 0; k < sittings.size(); ++k) {
        const journal::Journal& j = sittings[k].journal;
        const bool answers_left = !j.open_turn_empty;
        // Every sitting ends after a turn, but one that was saved in the middle of a turn and
        // goes on in the next sitting.
        const bool last = k + 1 == sittings.size();
        const bool whole =
            !j.cut && !j.closed && j.ended_turns >= (last ? 1 : 0) && (!last || !answers_left);
        if (!whole) {
            c.why = "Die Zugdatei ist unvollständig und wurde nicht geladen.";
            return c;
        }
        if (j.header.game_id != first.game_id || j.header.first_turn != turn) {
            c.why = "Die Zugdatei ist beschädigt und wurde nicht geladen.";
            return c;
        }
        turn += j.ended_turns;
        // The battlefield of the game, as this computer generates it.
        const KeptGame battlefield_here;
        c.why = journal::take_battlefield(j.header);
        if (!c.why.empty()) return c;
        if (j.header.terrain != journal::terrain_check()) {
            c.why = "Die Zugdatei gehört zu einem Spiel auf einer anderen Karte.";
            return c;
        }
    }
    // A game this computer plays: the file must go on from the end of its last turn here.
    const std::optional<KnownGame> known = known_game(first.game_id);
    c.known = known.has_value();
    if (!known && first.first_turn != 1) {
        c.why = "Die Zugdatei gehört zu einem anderen Spiel.";
        return c;
    }
    if (known && first.first_turn != known->turn + 1) {
        c.why = "Die Zugdatei passt nicht zum letzten Zug dieses Spiels.";
        return c;
    }
    const KeptGame kept;
    std::vector<std::string> names;
    {
        std::string r;
        if (!journal::apply_start_state(first.start, r) || !state::set_random_state(first.random)) {
            c.why = "Die Zugdatei ist beschädigt und wurde nicht geladen.";
            return c;
        }
        if (known && state::game_check_value() != known->check) {
            c.why = "Die Zugdatei passt nicht zum letzten Zug dieses Spiels.";
            return c;
        }
        for (int p = 1; p <= game.players.count; ++p)
            names.push_back(state::read_text(p, state::kName));
    }
    SilentServices silent;
    c.why = replay_sittings(sittings, silent, false);
    if (!c.why.empty()) return c;
    // Whose turn the file gives to this computer.
    const int next = game.players.current;
    const std::string player = state::read_text(next, state::kName);
    if (known && !seat_taken_here(*known, next)) {
        std::vector<std::string> here;
        for (int p : known->seats)
            if (p >= 1 && p <= game.players.count)
                here.push_back(state::read_text(p, state::kName));
        c.why = "Die Zugdatei gibt " + player + " den Zug; an diesem Computer spielt " +
                names_joined(here) + ". Sie wurde nicht geladen.";
        return c;
    }
    if (!known && !names.empty()) {
        const std::string starter = names.front();
        names.erase(names.begin());
        c.question = "Eine neue Partie von " + starter + " mit " + names_joined(names) +
                     ". Du spielst " + player + ". Annehmen?";
    }
    return c;
}

// The game, its random source and what start-up found of the platform, from a silent replay
// of `sittings` to their end; false when they do not hold.
bool replay_silently(std::vector<Sitting>& sittings) {
    const state::Pictures pictures = game.pictures;
    const bool sound = game.sound_available;
    SilentServices silent;
    if (!replay_sittings(sittings, silent, false).empty()) return false;
    // Start-up in the replay found no pictures and no sound: the live platform's stay.
    game.pictures = pictures;
    game.sound_available = sound;
    return true;
}

}  // namespace

std::string check_turn_file(const std::string& bytes) {
    return check_turn_file_whole(bytes).why;
}

// Looks at the opening characters only; shorter or empty input compares unequal. Whether the rest
// holds is left to read_sittings.
bool is_turn_file(const std::string& bytes) {
    return bytes.compare(0, std::strlen(kTurnFileMagic), kTurnFileMagic) == 0;
}

bool turn_file_damaged(const std::string& bytes) {
    std::vector<Sitting> sittings;
    return !read_sittings(bytes, sittings) ||
           std::any_of(sittings.begin(), sittings.end(),
                       [](const Sitting& s) { return s.journal.cut; });
}

// Leaves out the tests on map, turn numbering and known games, and does not put the game back
// afterwards.
std::string replay_turn_file(const std::string& bytes, ui::Services& platform, bool show) {
    std::vector<Sitting> sittings;
    if (!read_sittings(bytes, sittings)) return "Die Zugdatei ist beschädigt.";
    return replay_sittings(sittings, platform, show);
}

namespace {

// The game goes on at this computer from where the sittings end, by mail.
void go_on_by_mail(journal::Recorder& r, std::vector<Sitting> sittings) {
    const journal::Journal& last = sittings.back().journal;
    r.continue_game(last.header.game_id, last.header.first_turn + last.ended_turns);
    received = std::move(sittings);
    keeper = std::make_unique<MailboxKeeper>(r);
    journal::install_keeper(keeper.get());
    game.old_game = true;  // no setup: the players come with the file
}

}  // namespace

bool open_turn_file() {
    const std::string path = ui::services().choose_file("Zugdatei öffnen");
    if (path.empty()) return false;
    std::string bytes;
    if (!read_bounded(path, bytes)) {
        ui::message_box(1, "Die Zugdatei ist nicht lesbar oder zu groß.", 1, " Ok ");
        return false;
    }
    const TurnFileCheck checked = check_turn_file_whole(bytes);
    if (!checked.why.empty()) {
        ui::message_box(1, checked.why, 1, " Ok ");
        return false;
    }
    // A game new to this computer is taken only when its player says so.
    if (!checked.question.empty() && ui::message_box(2, checked.question, 1, " Ja |Nein") != 1)
        return false;
    journal::Recorder* r = recorder();
    if (!r) return false;
    std::vector<Sitting> sittings;
    read_sittings(bytes, sittings);
    // The turns since this player's last one, as they were played, in the window.
    ui::Services& platform = r->base();
    replay_sittings(sittings, platform, true);
    platform.close_window(ui::kMainWindow);
    platform.delete_offscreen();
    go_on_by_mail(*r, std::move(sittings));
    return true;
}

ResumeByMail resume_by_mail() {
    std::string saved, kept;
    if (!read_bounded(state::file_path(state::kSaveFile), saved) ||
        !read_bounded(state::file_path(kSavedTurnFile), kept))
        return ResumeByMail::NotByMail;
    // "BRONTAL-ZUGSTAND 1", the saved game's check and the turn it was saved in, the turn file.
    const size_t l1 = kept.find('\n'), l2 = l1 == std::string::npos ? l1 : kept.find('\n', l1 + 1);
    if (l2 == std::string::npos || kept.compare(0, l1, kSavedTurnMagic) != 0)
        return ResumeByMail::NotByMail;
    size_t pos = l1 + 1;
    const std::string head = kept.substr(pos, l2 - pos);
    pos = 0;
    const std::string check = word(head, pos), turn = word(head, pos);
    uint64_t saved_check = 0;
    if (!hex_of(check, saved_check) || saved_check != text_check(saved) || !digits_of(turn, 10))
        return ResumeByMail::NotByMail;
    std::vector<Sitting> sittings;
    if (!read_sittings(kept.substr(l2 + 1), sittings)) return ResumeByMail::NotByMail;
    const journal::Header& first = sittings.front().journal.header;
    // A turn already sent is not played again: the next player has it.
    const std::optional<KnownGame> known = known_game(first.game_id);
    if (known && known->turn >= std::stoll(turn)) {
        ui::message_box(1,
                        "Dieser Zug ist schon verschickt: " + known->file + ". Jetzt ist " +
                            known->next + " am Zug.",
                        1, " Ok ");
        return ResumeByMail::Refused;
    }
    journal::Recorder* r = recorder();
    if (!r) return ResumeByMail::NotByMail;
    {
        // The turn so far, played again without a window to where it was saved.
        const KeptGame kept_game;
        std::vector<Sitting> copy = sittings;
        if (!replay_silently(copy)) {
            ui::message_box(1, "Der Spielstand ist beschädigt und wurde nicht geladen.", 1, " Ok ");
            return ResumeByMail::Refused;
        }
    }
    replay_silently(sittings);
    // The sitting saved in the middle of its turn goes on in this one.
    go_on_by_mail(*r, std::move(sittings));
    return ResumeByMail::Resumed;
}

void end_replayed_turn_by_mail() {
    if (!mailbox_mode() || state::is_computer(game.players.current)) return;
    end_turn_by_mail("", true, false);
}

}  // namespace app
