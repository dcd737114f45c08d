/*
 * Takes events one at a time from the platform services, publishes each in the shared record and
 * passes it to the dialog handler. The waits are built on that one step and idle briefly when
 * nothing is pending, so dialogs keep responding while the game waits.
 */
#include "shell/events.h"

#include "dialogs/dialog_events.h"
#include "state/game.h"

namespace shell {

ui::EventRecord event;

namespace {
bool held = false;
}  // namespace

// Saves the previous state, so nested holds end only with the outermost one.
EventsHeld::EventsHeld() : was_held_(held) {
    held = true;
}

EventsHeld::~EventsHeld() {
    held = was_held_;
}

bool handle_next_event() {
    ui::EventRecord e;
    if (!ui::services().next_event(e)) return false;
    // A held or empty event is consumed without reaching the dialogs or changing the shared
    // record; true still tells callers that something was taken.
    if (held || (e.kind == 0 && e.message == 0)) return true;
    event = e;
    dialogs::HandleDialogEvent();
    return true;
}

void handle_pending_events() {
    // The bound ends the loop even if handling events keeps producing new ones.
    for (int guard = 0; guard < 10000 && handle_next_event(); ++guard) {
    }
}

void wait_pass() {
    if (!handle_next_event()) ui::services().idle(10);
}

void wait_pass_until(int64_t due_ms) {
    if (handle_next_event()) return;
    const int64_t left = due_ms - ui::services().clock_ms();
    // Idles 1 to 10 ms: 4 left gives 4, 250 gives 10, a passed due time gives 1.
    ui::services().idle(static_cast<int>(left < 1 ? 1 : left < 10 ? left : 10));
}

void wait_ticks(int n) {
    // A tick is 55 ms, so 18 ticks wait 990 ms; zero or fewer return at once, handling no event.
    const int64_t until = ui::services().clock_ms() + int64_t(n) * 55;
    while (ui::services().clock_ms() < until) {
        if (!handle_next_event()) {
            int64_t left = until - ui::services().clock_ms();
            if (left > 0) ui::services().idle(static_cast<int>(left < 20 ? left : 20));
        }
    }
}

void wait_no_buttons() {
    while (ui::services().mouse_state(ui::kMainWindow).buttons != 0) wait_pass();
}

void read_mouse() {
    ui::MouseState m = ui::services().mouse_state(ui::kMainWindow);
    state::game.mouse = {m.x, m.y, m.buttons};
}

int message_box(int symbol, const std::string& text, int default_button,
                const std::string& buttons) {
    // The first 1000 characters; a character of several UTF-8 bytes is never split.
    size_t end = 0;
    for (int chars = 0; end < text.size() && chars < 1000; ++chars) {
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    }
    const int answer =
        ui::services().message_box(symbol, text.substr(0, end), default_button, buttons);
    // The box returns only once the events that came up meanwhile are handled.
    handle_pending_events();
    return answer;
}

}  // namespace shell
