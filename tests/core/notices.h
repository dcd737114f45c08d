// notices.h: the small game with the notice pictures in place, a player who dismisses every
// notice at once and presses the button again a moment later.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "display/command_windows.h"
#include "display/view.h"
#include "small_game.h"

// Records the caption and picture of each notice and dismisses it with a left press. Some
// 1200 ms after that press the player presses the button once more, for 100 ms.
class NoticeServices : public WatchedServices {
  public:
    std::vector<std::string> notices;  // caption, " @ ", picture file
    int64_t dismissed_at = -1'000'000;

    bool next_event(ui::EventRecord& e) override {
        if (HeadlessServices::next_event(e)) return true;
        if (!state::game.picture_message_shown) return false;
        notices.push_back(state::game.picture_message_text + " @ " +
                          state::game.picture_message_file);
        dismissed_at = now;
        e = {};
        e.kind = ui::kPress;
        e.message = ui::kLeftButtonDown;
        e.window = ui::kMainWindow;
        return true;
    }
    // What the player sees behind each message box: whether a dialog window is still open,
    // and whether the whole main window was repainted since the test last cleared the copies.
    struct Behind {
        bool dialog_open;
        bool main_repainted;
    };
    std::vector<Behind> behind_boxes;
    // The answer each destroyed player gives to "<name>, wie soll es weitergehen?"; a player not
    // named here answers as the box answers are scripted.
    std::map<std::string, int> fate_answers;
    int message_box(int symbol, const std::string& text, int default_button,
                    const std::string& buttons) override {
        bool dialog = false, repainted = false;
        for (const auto& [id, w] : windows) dialog |= id >= ui::kFirstDialogWindow;
        const ui::Size c = windows[ui::kMainWindow].client;
        for (const ui::Rect& r : copies)
            repainted |= r.x == 0 && r.y == 0 && r.w == c.w && r.h == c.h;
        behind_boxes.push_back({dialog, repainted});
        const int answer = HeadlessServices::message_box(symbol, text, default_button, buttons);
        const std::string ask = ", wie soll es weitergehen?";
        if (text.size() > ask.size() && text.ends_with(ask)) {
            const auto it = fate_answers.find(text.substr(0, text.size() - ask.size()));
            if (it != fate_answers.end()) return it->second;
        }
        return answer;
    }
    ui::MouseState mouse_state(int win) override {
        ui::MouseState m = HeadlessServices::mouse_state(win);
        const int64_t since = now - dismissed_at;
        if (since >= 1200 && since < 1300) m.buttons |= 1;
        return m;
    }
};

// The small game on the notice platform, run in a folder of its own that holds the pictures
// alert1.bmp to alert6.bmp.
class NoticeGame : public SmallGame {
  protected:
    void SetUp() override {
        SmallGame::SetUp();
        ui::set_services(&ui);
        ui.open_window(ui::kMainWindow, ui::WindowStyle::Main, "", {0, 0, 630, 400});
        ui.windows[ui::kMainWindow].client = {1000, 700};
        ui.create_offscreen(1000, 700);
        ui.record_ops = false;
        display::compute_view();
        if (folder.empty()) {
            char pattern[] = "/tmp/brontal_notices_XXXXXX";
            folder = mkdtemp(pattern) ? pattern : "";
            if (getcwd(home, sizeof home) == nullptr) home[0] = 0;
            for (int n = 1; n <= 6; ++n) picture(folder + "/alert" + std::to_string(n) + ".bmp");
        }
        if (!folder.empty() && chdir(folder.c_str()) != 0) folder.clear();
    }
    void TearDown() override {
        if (home[0] && chdir(home) != 0) home[0] = 0;
        SmallGame::TearDown();
    }
    ~NoticeGame() override {
        for (int n = 1; n <= 6; ++n)
            std::remove((folder + "/alert" + std::to_string(n) + ".bmp").c_str());
        std::remove((folder + "/high.dat").c_str());  // a win or a kill enters the list
        if (!folder.empty()) rmdir(folder.c_str());
    }
    // A picture header of 300 x 200.
    static void picture(const std::string& path) {
        unsigned char head[54] = {'B', 'M'};
        head[18] = 300 & 0xFF;
        head[19] = 300 >> 8;
        head[22] = 200;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<char*>(head), sizeof head);
    }
    bool copied_on_ui(ui::Rect r) const {
        for (const ui::Rect& c : ui.copies)
            if (c.x == r.x && c.y == r.y && c.w == r.w && c.h == r.h) return true;
        return false;
    }
    std::vector<std::string> boxes() const {
        std::vector<std::string> texts;
        for (const headless::MessageBoxCall& b : ui.boxes) texts.push_back(b.text);
        return texts;
    }

    NoticeServices ui;
    std::string folder;
    char home[4096] = {};
};

// A press on a button of the options dialog, as the event handler receives it.
inline ui::EventRecord options_press(int id) {
    ui::EventRecord e;
    e.kind = ui::kControl;
    e.window = display::dialog_window(display::Dialog::Options);
    e.control_id = id;
    return e;
}
