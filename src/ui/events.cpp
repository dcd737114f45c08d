#include "ui/events.h"

#include "state/game.h"

namespace ui {

ui::EventRecord event;

namespace {
bool held = false;
EventReceiver receiver = nullptr;
BoxAnswerer answerer = nullptr;

// Waits for input, or until clock time `due_ms` at the latest (at least 1 ms); `for_player`:
// the game has nothing else to do meanwhile.
void idle_until(int64_t due_ms, bool for_player) {
    const int64_t left = due_ms - ui::services().clock_ms();
    const int ms = static_cast<int>(left < 1 ? 1 : left < (1 << 30) ? left : 1 << 30);
    if (for_player)
        ui::services().idle_for_input(ms);
    else
        ui::services().idle(ms);
}
}  // namespace

// Called by start-up once every game table exists.
void install_event_receiver(EventReceiver r) {
    receiver = r;
}

EventsHeld::EventsHeld() : was_held_(held) {
    held = true;
}

EventsHeld::~EventsHeld() {
    held = was_held_;
}

bool handle_next_event() {
    ui::EventRecord e;
    if (!ui::services().next_event(e)) return false;
    if (held || (e.kind == kNoEventKind && e.message == 0)) return true;
    event = e;
    if (receiver) receiver();
    // Waits nested in the handler took events of their own; the caller sees the one taken here.
    event = e;
    return true;
}

void handle_own_event(Services& platform, const EventRecord& e) {
    if (!receiver) return;
    Services& was_services = services();
    const EventRecord was = event;
    set_services(&platform);
    event = e;
    receiver();
    set_services(&was_services);
    event = was;
}

void handle_pending_events() {
    for (int guard = 0; guard < 10000 && handle_next_event(); ++guard) {
    }
}

void wait_pass() {
    if (!handle_next_event()) ui::services().idle(ui::kUntilInput);
}

void wait_pass_until(int64_t due_ms) {
    if (!handle_next_event()) idle_until(due_ms, true);
}

void wait_ticks(int n) {
    const int64_t until = ui::services().clock_ms() + int64_t(n) * 55;
    while (ui::services().clock_ms() < until) {
        if (!handle_next_event() && ui::services().clock_ms() < until) idle_until(until, false);
    }
}

void wait_no_buttons() {
    while (ui::services().mouse_state(ui::kMainWindow).buttons != 0) wait_pass();
}

void read_mouse() {
    ui::MouseState m = ui::services().mouse_state(ui::kMainWindow);
    state::game.mouse = {m.x, m.y, m.buttons};
}

SelfAnswering::SelfAnswering(BoxAnswerer a) : was_(answerer) {
    answerer = a;
}

SelfAnswering::~SelfAnswering() {
    answerer = was_;
}

bool self_answering() {
    return answerer != nullptr;
}

int message_box(int symbol, const std::string& text, int default_button, const std::string& buttons,
                Question question) {
    if (answerer) {
        const int own = answerer(question, buttons);
        if (own > 0) return own;
    }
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

}  // namespace ui
