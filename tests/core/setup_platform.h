// setup_platform.h: what the title, setup, options and file tests share: a fresh game in a
// folder of its own for the files the game writes, and a headless platform on which a test
// plays the player in the names dialogs.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "dialogs/controls.h"
#include "dialogs/dialog_events.h"
#include "platform/headless/headless_services.h"
#include "scratch_folder.h"
#include "state/game.h"
#include "state/map.h"
#include "ui/events.h"

// The lines, each ended by CR LF as the game writes them.
inline std::string crlf_lines(const std::vector<std::string>& all) {
    std::string text;
    for (const std::string& line : all) text += line + "\r\n";
    return text;
}

// A click on a control of an open dialog, as the event handler receives it.
inline void press_control(display::Dialog d, int id) {
    ui::event = {};
    ui::event.kind = ui::kControl;
    ui::event.window = display::dialog_window(d);
    ui::event.control_id = id;
    dialogs::HandleDialogEvent();
}

// A player at the names dialog: each time it is shown, the next name is typed, the group
// given (0: left as preselected) is chosen and "Weiter" pressed. It remembers the caption and
// the group that was preselected. A wait that goes on for a simulated hour fails the test
// instead of hanging it.
class SetupPlatform : public headless::HeadlessServices {
  public:
    struct Entry {
        std::string name;
        int group = 0;
    };
    std::deque<Entry> entries;
    std::vector<std::string> captions;
    std::vector<int> preselected;      // 0 when no group radio was on
    std::vector<bool> below_disabled;  // the title or main window while shown
    static constexpr int64_t kPatience = 3600 * 1000;

    void show_dialog(int win) override {
        HeadlessServices::show_dialog(win);
        if (win != display::dialog_window(display::Dialog::PlayerNames)) return;
        captions.push_back(control_text(win, 101));
        int on = 0;
        for (int g = 1; g <= 4; ++g)
            if (check(win, 350 + g)) on = on ? -1 : g;
        preselected.push_back(on);
        below_disabled.push_back(!window_enabled(ui::kTitleWindow) &&
                                 !window_enabled(ui::kMainWindow));
        Entry e = entries.empty() ? Entry{} : entries.front();
        if (!entries.empty()) entries.pop_front();
        set_control_text(win, dialogs::names_controls::kName, e.name);
        if (e.group)
            for (int g = 1; g <= 4; ++g) set_check(win, 350 + g, g == e.group);
        ui::EventRecord weiter;
        weiter.kind = ui::kControl;
        weiter.window = win;
        weiter.control_id = dialogs::names_controls::kNext;
        events.push_back(weiter);
    }
    // Each names dialog as it looked when the game closed it.
    std::vector<headless::Window> names_dialogs;
    void close_window(int win) override {
        if (win == display::dialog_window(display::Dialog::PlayerNames) && windows.count(win))
            names_dialogs.push_back(windows[win]);
        HeadlessServices::close_window(win);
    }
    void idle(int ms) override {
        HeadlessServices::idle(ms);
        if (now > kPatience) throw std::runtime_error("the game waited for a simulated hour");
    }
};

// The names dialog's own look, centred on the client point (cx, cy) it was opened over.
inline void expect_names_dialog_look(const headless::Window& w, int cx, int cy) {
    EXPECT_EQ(w.title, "Spielernamen");
    EXPECT_EQ(w.rect.x, cx - 84);
    EXPECT_EQ(w.rect.y, cy - 140);
    EXPECT_EQ(w.rect.w, 166);
    EXPECT_EQ(w.rect.h, 280);
    EXPECT_EQ(w.font, "Times New Roman");
    EXPECT_EQ(w.font_height, 13);
    EXPECT_EQ(w.background, (ui::Color{192, 192, 192}));
}

// A fresh game with its start positions.
inline void start_fresh_game() {
    state::game = state::Game{};
    state::fill_fixed_positions();
}

// A fresh game on the platform given, in a folder of its own.
template <class Platform = SetupPlatform>
class FreshGame : public ::testing::Test, protected ScratchFolder {
  protected:
    void SetUp() override {
        start_fresh_game();
        ui::set_services(&platform);
    }
    void TearDown() override { ui::set_services(nullptr); }

    Platform platform;
};
