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

}  // namespace

int main(int argc, char** argv) {
    std::string journal_path, save_path, picture_path;
    bool show = false;
    double speed = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--save" && i + 1 < argc) {
            save_path = argv[++i];
        } else if (a == "--picture" && i + 1 < argc) {
            picture_path = argv[++i];
        } else if (a == "--show") {
            show = true;
        } else if (a == "--speed" && i + 1 < argc) {
            speed = std::atof(argv[++i]);
            if (!(speed > 0 && speed <= 1000)) return usage();
        } else if (!a.empty() && a[0] != '-' && journal_path.empty()) {
            journal_path = a;
        } else {
            return usage();
        }
    }
    if (journal_path.empty()) return usage();
    // Paths on the command line are the caller's, taken before the data folder is entered.
    std::error_code ec;
    journal_path = std::filesystem::absolute(journal_path, ec).string();
    if (!save_path.empty()) save_path = std::filesystem::absolute(save_path, ec).string();
    if (!picture_path.empty()) {
        if (!show) return usage();
        picture_path = std::filesystem::absolute(picture_path, ec).string();
    }

    std::string data;
    if (!read_file(journal_path, data)) {
        std::fprintf(stderr, "%s: nicht lesbar oder zu groß\n", journal_path.c_str());
        return 2;
    }
    if (app::is_turn_file(data)) {
        // A turn file of a game by mail: its sittings one after the other.
        enter_data_folder();
        const bool damaged = app::turn_file_damaged(data);
        std::string why;
        if (show) {
            QApplication application(argc, argv);
            qtplatform::QtServices platform;
            why = app::replay_turn_file(data, platform, true);
        } else {
            headless::HeadlessServices platform;
            platform.record_ops = false;
            platform.keep_logs = false;
            why = app::replay_turn_file(data, platform, false);
        }
        std::printf("%s\n", why.empty() ? "Alle Züge der Zugdatei stimmen." : why.c_str());
        if (why.empty() && !save_path.empty() &&
            !state::replace_file(save_path, state::saved_game_text())) {
            std::fprintf(stderr, "%s: nicht geschrieben\n", save_path.c_str());
            return 2;
        }
        // A damaged or cut turn file is refused, as a damaged journal is.
        if (damaged) return 2;
        return why.empty() ? 0 : 1;
    }
    // The journal keeps the file's bytes and reads its turns from them one at a time.
    journal::Journal j;
    std::string reason;
    if (!journal::read_journal(std::move(data), j, reason)) {
        std::fprintf(stderr, "%s: %s\n", journal_path.c_str(), reason.c_str());
        return 2;
    }
    enter_data_folder();

    app::ReplayResult result;
    if (show) {
        QApplication application(argc, argv);
        KeepingPlatform platform;
        platform.wanted = !picture_path.empty();
        result = app::replay_journal(j, platform, true, speed);
        // The battlefield as it stood last, while the game still had it.
        platform.keep_whole();
        const QImage& picture = platform.whole;
        const std::string temp = picture_path + ".tmp";
        if (!picture_path.empty() && (!picture.save(QString::fromStdString(temp), "PNG") ||
                                      std::rename(temp.c_str(), picture_path.c_str()) != 0)) {
            std::remove(temp.c_str());
            std::fprintf(stderr, "%s: nicht geschrieben\n", picture_path.c_str());
            return 2;
        }
    } else {
        headless::HeadlessServices platform;
        platform.record_ops = false;
        platform.keep_logs = false;
        result = app::replay_journal(j, platform);
    }
    std::printf("%s\n", result.message.c_str());
    if (result.outcome == app::ReplayResult::Refused) return 2;
    if (!save_path.empty() && !state::replace_file(save_path, state::saved_game_text())) {
        std::fprintf(stderr, "%s: nicht geschrieben\n", save_path.c_str());
        return 2;
    }
    return result.outcome == app::ReplayResult::Differs ? 1 : 0;
}
