#include "app/mailbox.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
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
    int64_t turn = 0;    // the last turn played here
    uint64_t check = 0;  // the game's check value at its end
};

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

// "mailbox.dat": one game a line, "id turn check"; a damaged line is left out.
std::vector<KnownGame> known_games() {
    std::vector<KnownGame> games;
    state::TextReader in(kKnownGamesFile, 64 << 10);
    while (in.opened() && !in.eof() && games.size() < kMaxKnownGames) {
        const std::string line = in.read_line();
        KnownGame g;
        if (line.size() != 16 + 1 + 16 + 1 + 16 && line.size() < 35) continue;
        const size_t a = line.find(' '), b = line.rfind(' ');
        if (a != 16 || b == a || line.size() - b - 1 != 16) continue;
        const std::string turn = line.substr(a + 1, b - a - 1);
        if (turn.empty() || turn.size() > 10 ||
            turn.find_first_not_of("0123456789") != std::string::npos)
            continue;
        if (!hex_of(line.substr(0, 16), g.id) || !hex_of(line.substr(b + 1), g.check)) continue;
        g.turn = std::stoll(turn);
        games.push_back(g);
    }
    return games;
}

bool remember_game(const KnownGame& g) {
    std::vector<KnownGame> games = known_games();
    std::erase_if(games, [&](const KnownGame& k) { return k.id == g.id; });
    games.insert(games.begin(), g);
    if (games.size() > kMaxKnownGames) games.resize(kMaxKnownGames);
    state::TextWriter out;
    for (const KnownGame& k : games)
        out.write_line(journal::hex64(k.id) + " " + std::to_string(k.turn) + " " +
                       journal::hex64(k.check));
    return state::write_game_file(kKnownGamesFile, out.text());
}

// A turn file: "BRONTAL-ZUGDATEI 1", then for each sitting "sitzung N" and the N bytes of its
// journal. A sitting is the journal of one computer's part of the game: from the state its
// player got, the turns it replayed, to the end of its own turn.
constexpr const char* kTurnFileMagic = "BRONTAL-ZUGDATEI 1";
constexpr size_t kMaxSittings = 40;

struct Sitting {
    std::string text;  // the journal
    journal::Journal journal;
    int player = 0;  // whose turn it was when it began: the player of that computer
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
        s.text = bytes.substr(pos, n);
        pos += n;
        std::string reason;
        if (!journal::read_journal(s.text, s.journal, reason)) return false;
        out.push_back(std::move(s));
    }
    return !out.empty();
}

// The sittings a turn file carries on from this computer: those received that the next player
// has not seen, and this one's own.
std::vector<Sitting> received;
std::string last_file;

// Writes the turn file when the turn of this computer's player has ended and a player of
// another computer is next.
class MailboxKeeper : public journal::Keeper {
  public:
    explicit MailboxKeeper(journal::Recorder& recorder) : recorder_(recorder) {}

    void game_begins() override { recorder_.game_begins(); }

    void turn_ends() override {
        recorder_.turn_ends();
        if (state::is_computer(game.players.current)) return;
        write_turn_file();
    }

  private:
    void write_turn_file() {
        const int next = game.players.current;
        // The sittings since the next player's own last one.
        size_t from = 0;
        for (size_t k = 0; k < received.size(); ++k)
            if (received[k].player == next) from = k + 1;
        std::string text = std::string(kTurnFileMagic) + "\n";
        for (size_t k = from; k < received.size(); ++k)
            text += "sitzung " + std::to_string(received[k].text.size()) + "\n" + received[k].text;
        text += "sitzung " + std::to_string(recorder_.text().size()) + "\n" + recorder_.text();
        const int64_t last_turn = recorder_.first_turn() + recorder_.turns() - 1;
        const std::string name = "zug-" + journal::hex64(recorder_.game_id()).substr(8) + "-" +
                                 std::to_string(last_turn + 1) + ".brz";
        const bool written = state::write_game_file(name, text);
        if (written) remember_game({recorder_.game_id(), last_turn, state::game_check_value()});
        last_file = written ? name : "";
        const std::string who = state::read_text(next, state::kName);
        if (written)
            ui::message_box(4,
                            "Ihr Zug ist in der Datei|" + state::file_path(name) +
                                "|gespeichert. Schicken Sie sie an " + who + ".",
                            1, " Ok ");
        else
            ui::message_box(1, "Die Zugdatei " + name + " konnte nicht geschrieben werden!", 1,
                            " Ok ");
        ui::end_program();
    }

    journal::Recorder& recorder_;
};

std::unique_ptr<MailboxKeeper> keeper;

journal::Recorder* recorder() {
    return dynamic_cast<journal::Recorder*>(journal::keeper());
}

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
    int64_t free_memory() override { return int64_t(1) << 32; }
};

}  // namespace

bool mailbox_mode() {
    return game.settings[2] == "3";
}

const std::string& last_turn_file() {
    return last_file;
}

void forget_mailbox_game() {
    if (keeper && journal::keeper() == keeper.get()) journal::install_keeper(nullptr);
    keeper.reset();
    received.clear();
    last_file.clear();
}

void begin_mailbox_game() {
    journal::Recorder* r = recorder();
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
            if (game.settings[2] != "3") return "Die Zugdatei ist kein Spiel per Mailbox.";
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
        const long ended = static_cast<long>(j.turns.size()) - 1;
        if (result.outcome != ReplayResult::JournalEnds || result.turns_checked != ended)
            return "Die Zugdatei stimmt nicht: Zug " +
                   std::to_string(j.header.first_turn + result.turn - 1) +
                   " weicht vom Spiel ab. Sie wurde nicht geladen.";
        end_check = state::game_check_value();
    }
    return "";
}

}  // namespace

std::string check_turn_file(const std::string& bytes) {
    std::vector<Sitting> sittings;
    if (!read_sittings(bytes, sittings))
        return "Die Zugdatei ist beschädigt und wurde nicht geladen.";
    const journal::Header& first = sittings.front().journal.header;
    int64_t turn = first.first_turn;
    for (const Sitting& s : sittings) {
        const journal::Journal& j = s.journal;
        const bool ends_after_a_turn =
            j.turns.size() >= 2 && !j.cut && !j.closed &&
            std::all_of(j.turns.back().answers.begin(), j.turns.back().answers.end(),
                        [](const auto& q) { return q.empty(); });
        if (!ends_after_a_turn) return "Die Zugdatei ist unvollständig und wurde nicht geladen.";
        if (j.header.game_id != first.game_id || j.header.first_turn != turn)
            return "Die Zugdatei ist beschädigt und wurde nicht geladen.";
        turn += static_cast<int64_t>(j.turns.size()) - 1;
        if (j.header.terrain != journal::terrain_check())
            return "Die Zugdatei gehört zu einem Spiel auf einer anderen Karte.";
    }
    // A game this computer plays: the file must go on from the end of its last turn here.
    const std::vector<KnownGame> games = known_games();
    const KnownGame* known = nullptr;
    for (const KnownGame& g : games)
        if (g.id == first.game_id) known = &g;
    if (!known && first.first_turn != 1) return "Die Zugdatei gehört zu einem anderen Spiel.";
    if (known && first.first_turn != known->turn + 1)
        return "Die Zugdatei passt nicht zum letzten Zug dieses Spiels.";
    const KeptGame kept;
    if (known) {
        std::string r;
        if (!journal::apply_start_state(first.start, r) || !state::set_random_state(first.random) ||
            state::game_check_value() != known->check)
            return "Die Zugdatei passt nicht zum letzten Zug dieses Spiels.";
    }
    SilentServices silent;
    return replay_sittings(sittings, silent, false);
}

bool is_turn_file(const std::string& bytes) {
    return bytes.compare(0, std::strlen(kTurnFileMagic), kTurnFileMagic) == 0;
}

std::string replay_turn_file(const std::string& bytes, ui::Services& platform, bool show) {
    std::vector<Sitting> sittings;
    if (!read_sittings(bytes, sittings)) return "Die Zugdatei ist beschädigt.";
    return replay_sittings(sittings, platform, show);
}

bool open_turn_file() {
    const std::string path = ui::services().choose_file("Zugdatei öffnen");
    if (path.empty()) return false;
    std::string bytes;
    if (!read_bounded(path, bytes)) {
        ui::message_box(1, "Die Zugdatei ist nicht lesbar oder zu groß.", 1, " Ok ");
        return false;
    }
    const std::string why = check_turn_file(bytes);
    if (!why.empty()) {
        ui::message_box(1, why, 1, " Ok ");
        return false;
    }
    journal::Recorder* r = recorder();
    if (!r) return false;
    std::vector<Sitting> sittings;
    read_sittings(bytes, sittings);
    // The turns since this player's last one, as they were played, in the window.
    ui::Services& platform = r->base();
    replay_sittings(sittings, platform, true);
    platform.close_window(ui::kMainWindow);
    platform.delete_offscreen();
    // The game goes on here from where the last sitting ended.
    const journal::Journal& last = sittings.back().journal;
    r->continue_game(last.header.game_id,
                     last.header.first_turn + static_cast<int64_t>(last.turns.size()) - 1);
    received = std::move(sittings);
    keeper = std::make_unique<MailboxKeeper>(*r);
    journal::install_keeper(keeper.get());
    game.old_game = true;  // no setup: the players come with the file
    return true;
}

}  // namespace app
