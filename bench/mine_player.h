// mine_player.h: the null platform of the benchmarks of whole games, recording nothing, with a
// player who clicks every notice away at once and, in a turn of his, lays a mine with a right
// click and then ends the turn on the command bar. The window closes once done() says so.
#pragma once

#include <deque>

#include "platform/headless/headless_services.h"
#include "state/game.h"
#include "ui/events.h"
#include "ui/services.h"

namespace bench {

class MinePlayer : public headless::HeadlessServices {
  public:
    MinePlayer() { record_ops = false; }
    bool next_event(ui::EventRecord& e) override {
        if (HeadlessServices::next_event(e)) return true;
        e = {};
        const bool notice = state::game.picture_message_shown;
        if (notice || done()) {
            e.kind = notice ? 2 : 4;
            e.message = notice ? ui::kLeftButtonDown : 0;
            e.window = ui::kMainWindow;
            return true;
        }
        return false;
    }
    ui::MouseState mouse_state(int win) override {
        if (mouse_script.size() <= 1 && mouse.buttons == 0 && !state::game.open.any() &&
            !state::game.picture_message_shown && clicks_now()) {
            mouse_script = laid ? std::deque<ui::MouseState>{{20, 321, 1}, {20, 321, 0}}
                                : std::deque<ui::MouseState>{{300, 200, 2}, {300, 200, 0}};
            laid = !laid;
        }
        return HeadlessServices::mouse_state(win);
    }

  protected:
    // Whether the game has had its turns: the window closes.
    virtual bool done() const = 0;
    // Whether the player clicks in the turn now.
    virtual bool clicks_now() const { return true; }

  private:
    bool laid = false;
};

}  // namespace bench
