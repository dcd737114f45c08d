// notice_clicker.h: the null platform of the game benchmarks, recording nothing, with a player
// who clicks every notice away at once.
#pragma once

#include "platform/headless/headless_services.h"
#include "state/game.h"
#include "ui/services.h"

namespace bench {

class NoticeClicker : public headless::HeadlessServices {
  public:
    NoticeClicker() { record_ops = false; }
    bool next_event(ui::EventRecord& e) override {
        if (!state::game.picture_message_shown) return HeadlessServices::next_event(e);
        e = {};
        e.kind = ui::kPress;
        e.message = ui::kLeftButtonDown;
        e.window = ui::kMainWindow;
        return true;
    }
};

}  // namespace bench
