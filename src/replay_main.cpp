// brontal-replay: plays the journal of a game again. Without a window it goes as fast as it can
// and checks the check value of every turn end; "--show" plays it in a window as it was played.
//
//   brontal-replay JOURNAL [--save FILE] [--show [--speed N]]
//
// Exits 0 when every turn held (to the end of the game, or to where the journal stops), 1 at
// the first turn that differs, 2 for a journal it refuses, 64 for a wrong command line.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "app/mailbox.h"
#include "app/replay.h"
#include "display/battle_display.h"
#include "display/view.h"
#include "journal/journal_file.h"
#include "platform/headless/headless_services.h"
#include "platform/qt/qt_services.h"
#include "program_start.h"
#include "state/battlefield.h"
#include "state/game.h"
#include "state/saved_game.h"
#include "state/text_file.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "Aufruf: brontal-replay PROTOKOLL [--save DATEI] [--show [--speed N] "
                 "[--picture BILD.png]]\n");
    return 64;
}

// The Qt platform that keeps the whole battlefield, 1200 x 800 as the game draws it at page 1
// of a window that shows all of it, before the game lets its pictures go.
class KeepingPlatform : public qtplatform::QtServices {
  public:
    bool wanted = false;
    QImage whole;

    void close_window(int win) override {
        if (win == ui::kMainWindow) keep_whole();
        QtServices::close_window(win);
    }
    ui::Size client_size(int win) override {
        if (whole_window_ && win == ui::kMainWindow) return {45 + 1200, 21 + 800};
        return QtServices::client_size(win);
    }
    // Called at the end of the replay, with the game as it stands.
    void keep_whole() {
        if (!wanted || !whole.isNull() || !window_exists(ui::kMainWindow)) return;
        ui::Services& was = ui::services();
        ui::set_services(this);  // nothing of this is the journal's
        const state::View view = state::game.view;
        const bool overview = state::game.overview_shown;
        const bool notice = state::game.picture_message_shown;
        state::game.overview_shown = state::game.picture_message_shown = false;
        state::game.view.hp = state::game.view.vp = 1;
        whole_window_ = true;
        display::compute_view();
        create_offscreen(45 + 1200, 21 + 800);
        set_draw_target(ui::kMainWindow);
        display::RedrawRegion(45, 21, 1200, 800);
        // The tiles begin at column 45, the map's rows at row 21.
        whole = main_picture().copy(45, 21, 1200, 800);
        whole_window_ = false;
        state::game.view = view;
        state::game.overview_shown = overview;
        state::game.picture_message_shown = notice;
        ui::set_services(&was);
    }

  private:
    bool whole_window_ = false;
};

bool read_file(const std::string& path, std::string& data) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > journal::kMaxJournalBytes) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    data.resize(static_cast<size_t>(size));
    in.read(data.data(), static_cast<std::streamsize>(data.size()));
    data.resize(static_cast<size_t>(in.gcount()));
    return true;
}

// What the command line asks for; the paths are made absolute before the data folder is entered.
struct Options {
    std::string journal, save, picture;
    bool show = false;
    double speed = 1;
};

// False for a command line the program does not take.
bool read_command_line(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--save" && i + 1 < argc) {
            o.save = argv[++i];
        } else if (a == "--picture" && i + 1 < argc) {
            o.picture = argv[++i];
        } else if (a == "--show") {
            o.show = true;
        } else if (a == "--speed" && i + 1 < argc) {
            o.speed = std::atof(argv[++i]);
            if (!(o.speed > 0 && o.speed <= 1000)) return false;
        } else if (!a.empty() && a[0] != '-' && o.journal.empty()) {
            o.journal = a;
        } else {
            return false;
        }
    }
    if (o.journal.empty()) return false;
    // Paths on the command line are the caller's, taken before the data folder is entered.
    std::error_code ec;
    o.journal = std::filesystem::absolute(o.journal, ec).string();
    if (!o.save.empty()) o.save = std::filesystem::absolute(o.save, ec).string();
    if (!o.picture.empty()) {
        if (!o.show) return false;
        o.picture = std::filesystem::absolute(o.picture, ec).string();
    }
    return true;
}

// Runs play on the platform without a window, which keeps no record of what it is asked.
template <class Play>
auto play_headless(Play play) {
    headless::HeadlessServices platform;
    platform.record_ops = false;
    platform.keep_logs = false;
    return play(platform);
}

// The game as the replay leaves it, written to path when one was given.
// A saved game written under the game's own name takes the note of its battlefield along.
bool write_saved_game(const std::string& path) {
    if (path.empty()) return true;
    const std::string text = state::saved_game_text();
    const std::filesystem::path p(path);
    if (state::replace_file(path, text) &&
        (p.filename() != state::kSaveFile ||
         state::replace_file((p.parent_path() / state::kBattlefieldNoteFile).string(),
                             state::battlefield_note(text))))
        return true;
    std::fprintf(stderr, "%s: nicht geschrieben\n", path.c_str());
    return false;
}

// A turn file of a game by mail: its sittings one after the other. Returns the exit status.
int replay_turn_file(const std::string& data, const Options& o, int& argc, char** argv) {
    enter_data_folder();
    const bool damaged = app::turn_file_damaged(data);
    std::string why;
    if (o.show) {
        QApplication application(argc, argv);
        qtplatform::QtServices platform;
        why = app::replay_turn_file(data, platform, true);
    } else {
        why = play_headless(
            [&](ui::Services& platform) { return app::replay_turn_file(data, platform, false); });
    }
    std::printf("%s\n", why.empty() ? "Alle Züge der Zugdatei stimmen." : why.c_str());
    if (why.empty() && !write_saved_game(o.save)) return 2;
    // A damaged or cut turn file is refused, as a damaged journal is.
    if (damaged) return 2;
    return why.empty() ? 0 : 1;
}

// Writes picture as a PNG file through a temporary file.
bool save_picture(const QImage& picture, const std::string& path) {
    const std::string temp = path + ".tmp";
    if (picture.save(QString::fromStdString(temp), "PNG") &&
        std::rename(temp.c_str(), path.c_str()) == 0)
        return true;
    std::remove(temp.c_str());
    std::fprintf(stderr, "%s: nicht geschrieben\n", path.c_str());
    return false;
}

// Plays the journal in a window as it was played, and keeps the battlefield as it stood last
// when a picture is asked for. False when the picture could not be written.
bool replay_in_window(const journal::Journal& j, const Options& o, int& argc, char** argv,
                      app::ReplayResult& result) {
    QApplication application(argc, argv);
    KeepingPlatform platform;
    platform.wanted = !o.picture.empty();
    result = app::replay_journal(j, platform, true, o.speed);
    // The battlefield as it stood last, while the game still had it.
    platform.keep_whole();
    return o.picture.empty() || save_picture(platform.whole, o.picture);
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!read_command_line(argc, argv, o)) return usage();
    std::string data;
    if (!read_file(o.journal, data)) {
        std::fprintf(stderr, "%s: nicht lesbar oder zu groß\n", o.journal.c_str());
        return 2;
    }
    if (app::is_turn_file(data)) return replay_turn_file(data, o, argc, argv);
    // The journal keeps the file's bytes and reads its turns from them one at a time.
    journal::Journal j;
    std::string reason;
    if (!journal::read_journal(std::move(data), j, reason)) {
        std::fprintf(stderr, "%s: %s\n", o.journal.c_str(), reason.c_str());
        return 2;
    }
    enter_data_folder();
    app::ReplayResult result;
    if (o.show) {
        if (!replay_in_window(j, o, argc, argv, result)) return 2;
    } else {
        result =
            play_headless([&](ui::Services& platform) { return app::replay_journal(j, platform); });
    }
    std::printf("%s\n", result.message.c_str());
    if (result.outcome == app::ReplayResult::Refused) return 2;
    if (!write_saved_game(o.save)) return 2;
    return result.outcome == app::ReplayResult::Differs ? 1 : 0;
}
