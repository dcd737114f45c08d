/*
 * Runs service calls whose replies come from outside through one pattern: a lambda packs the
 * platform's reply as an Answer, answer() decides whether to run that lambda, and the Answer it
 * returns is unpacked into the call's own type. The platform is asked only if answer() calls
 * `own`. Calls without an override here, such as clock_ms, are left to ForwardingServices at this
 * level.
 */
#include "journal/answering.h"

namespace journal {

// The lambda lets the platform fill `e` and packs it at once; event_from then writes `e` anew from
// whichever Answer came back. On "no event" it returns false without touching `e`, but a platform
// that was asked may have written there already, so rely on `e` only after true.
bool AnsweringServices::next_event(ui::EventRecord& e) {
    return event_from(
        answer(Kind::Event,
               [&] { return base_->next_event(e) ? event_answer(e) : no_event_answer(); }),
        e);
}

ui::MouseState AnsweringServices::mouse_state(int win) {
    return mouse_from(answer(Kind::Mouse, [&] { return mouse_answer(base_->mouse_state(win)); }));
}

// The text is packed whole, so any cut is up to answer(). text_from returns a reference into the
// temporary Answer; returning by value copies the text before that temporary ends.
std::string AnsweringServices::control_text(int win, int id) {
    return text_from(
        answer(Kind::ControlText, [&] { return answer_of_text(base_->control_text(win, id)); }));
}

int AnsweringServices::check(int win, int id) {
    return int_from(answer(Kind::Check, [&] { return number_answer(base_->check(win, id)); }));
}

int AnsweringServices::scroll_pos(int win, int id) {
    return int_from(
        answer(Kind::ScrollPos, [&] { return number_answer(base_->scroll_pos(win, id)); }));
}

int AnsweringServices::main_scroll_pos(bool vertical) {
    return int_from(answer(Kind::MainScrollPos,
                           [&] { return number_answer(base_->main_scroll_pos(vertical)); }));
}

int AnsweringServices::message_box(int symbol, const std::string& text, int default_button,
                                   const std::string& buttons) {
    return int_from(answer(Kind::MessageBox, [&] {
        return number_answer(base_->message_box(symbol, text, default_button, buttons));
    }));
}

ui::Size AnsweringServices::client_size(int win) {
    return size_from(
        answer(Kind::ClientSize, [&] { return size_answer(base_->client_size(win)); }));
}

ui::Size AnsweringServices::screen_size() {
    return size_from(answer(Kind::ScreenSize, [&] { return size_answer(base_->screen_size()); }));
}

ui::Size AnsweringServices::client_origin(int win) {
    return size_from(
        answer(Kind::ClientOrigin, [&] { return size_answer(base_->client_origin(win)); }));
}

ui::WindowAt AnsweringServices::window_at(int screen_x, int screen_y) {
    return window_at_from(answer(
        Kind::WindowAt, [&] { return window_at_answer(base_->window_at(screen_x, screen_y)); }));
}

bool AnsweringServices::window_exists(int win) {
    return flag_from(
        answer(Kind::WindowExists, [&] { return flag_answer(base_->window_exists(win)); }));
}

bool AnsweringServices::window_enabled(int win) {
    return flag_from(
        answer(Kind::WindowEnabled, [&] { return flag_answer(base_->window_enabled(win)); }));
}

std::string AnsweringServices::media_command(const std::string& command) {
    return text_from(
        answer(Kind::Media, [&] { return answer_of_text(base_->media_command(command)); }));
}

std::string AnsweringServices::choose_file(const std::string& title) {
    return text_from(
        answer(Kind::FileChosen, [&] { return answer_of_text(base_->choose_file(title)); }));
}

int AnsweringServices::screen_depth() {
    return int_from(answer(Kind::Depth, [&] { return number_answer(base_->screen_depth()); }));
}

// Unpacked with number_from, not int_from: a value such as 3,000,000,000 does not fit a 32-bit
// int.
int64_t AnsweringServices::free_memory() {
    return number_from(
        answer(Kind::FreeMemory, [&] { return number_answer(base_->free_memory()); }));
}

}  // namespace journal
