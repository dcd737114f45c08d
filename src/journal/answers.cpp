/*
 * Packs replies into the values or the text of an Answer and unpacks them again, in pairs: what
 * one half puts at an index, the other half must read at the same index. A changed order therefore
 * has to change in both halves at once, and a journal written before the change would be misread.
 */
#include "journal/answers.h"

namespace journal {

Answer event_answer(const ui::EventRecord& e) {
    return answer_of({e.kind, e.message, e.point_x, e.point_y, e.window, e.control_id, e.scroll_pos,
                      e.rect.x, e.rect.y, e.rect.w, e.rect.h, e.key});
}

Answer no_event_answer() {
    return answer_of({-1});
}

bool event_from(const Answer& a, ui::EventRecord& e) {
    // Tested before any other value is read, because no_event_answer supplies only the -1; a real
    // event therefore needs a kind of 0 or more.
    if (a.v[0] < 0) return false;
    const auto at = [&a](int i) { return static_cast<int>(a.v[i]); };
    e = {};
    e.kind = at(0);
    e.message = at(1);
    e.point_x = at(2);
    e.point_y = at(3);
    e.window = at(4);
    e.control_id = at(5);
    e.scroll_pos = at(6);
    e.rect = {at(7), at(8), at(9), at(10)};
    e.key = at(11);
    return true;
}

Answer mouse_answer(const ui::MouseState& m) {
    return answer_of({m.x, m.y, m.buttons});
}

ui::MouseState mouse_from(const Answer& a) {
    return {static_cast<int>(a.v[0]), static_cast<int>(a.v[1]), static_cast<int>(a.v[2])};
}

Answer size_answer(const ui::Size& s) {
    return answer_of({s.w, s.h});
}

ui::Size size_from(const Answer& a) {
    return {static_cast<int>(a.v[0]), static_cast<int>(a.v[1])};
}

Answer window_at_answer(const ui::WindowAt& w) {
    return answer_of({w.window, w.control_id});
}

ui::WindowAt window_at_from(const Answer& a) {
    return {static_cast<int>(a.v[0]), static_cast<int>(a.v[1])};
}

Answer flag_answer(bool flag) {
    return answer_of({flag ? 1 : 0});
}

bool flag_from(const Answer& a) {
    return a.v[0] != 0;
}

Answer number_answer(int64_t v) {
    return answer_of({v});
}

int int_from(const Answer& a) {
    return static_cast<int>(a.v[0]);
}

int64_t number_from(const Answer& a) {
    return a.v[0];
}

Answer text_answer(std::string t) {
    return answer_of_text(cut_text(std::move(t)));
}

// The reference points into `a` and is valid no longer than `a` is, so copy the text when `a` is a
// temporary.
const std::string& text_from(const Answer& a) {
    return a.text;
}

}  // namespace journal
