// replayer.h: a journal played again. The answers from outside come from the journal instead of
// a person or the clock; everything else goes on to the platform underneath (the headless one,
// or windows on the screen to watch). Every turn end compares the game's check value with the
// journal's.
#pragma once

#include <cstdint>
#include <string>

#include "journal/forwarding.h"
#include "journal/journal_file.h"
#include "journal/keeper.h"

namespace journal {

// Thrown from the answer or the turn end where the replay cannot go on.
struct ReplayStop {
    enum Why { JournalEnds, Differs } why;
    long turn;  // the turn in which it stopped, counted from 1
};

class Replayer : public ForwardingServices, public Keeper {
  public:
    // `show`: the platform underneath is a window to watch, paced by the journal's clock at
    // `speed` times the speed it was played at; its size is its own, never the recorded one.
    Replayer(ui::Services& base, Journal journal, bool show = false, double speed = 1);
    ~Replayer() override;

    void game_begins() override;
    void turn_ends() override;

    const Journal& journal() const { return j_; }
    bool replaying() const { return replaying_; }
    long turns_checked() const { return turn_; }
    // No answer of the turn in progress is left over.
    bool turn_used_up() const;
    // The turn in progress, counted from 1.
    long turn() const { return turn_ + 1; }

    bool next_event(ui::EventRecord& e) override;
    MouseState mouse_state(int win) override;
    std::string control_text(int win, int id) override;
    int check(int win, int id) override;
    int scroll_pos(int win, int id) override;
    int main_scroll_pos(bool vertical) override;
    int message_box(int symbol, const std::string& text, int default_button,
                    const std::string& buttons) override;
    int64_t clock_ms() override;
    Size client_size(int win) override;
    Size screen_size() override;
    Size client_origin(int win) override;
    WindowAt window_at(int screen_x, int screen_y) override;
    bool window_exists(int win) override;
    bool window_enabled(int win) override;
    std::string media_command(const std::string& command) override;
    std::string choose_file(const std::string& title) override;
    int screen_depth() override;
    int64_t free_memory() override;
    void idle(int ms) override;

    bool written();
    static Replayer* active();

  private:
    // The next answer of kind k; stops the replay when the journal has none.
    Answer take(Kind k);
    void keep_pace(int64_t game_ms);

    Journal j_;
    bool show_;
    double speed_;
    bool replaying_ = false;
    long turn_ = 0;  // turns checked
    int64_t clock_ = 0;
    bool paced_ = false;
    int64_t real_start_ = 0, game_start_ = 0;
};

}  // namespace journal
