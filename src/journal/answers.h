// answers.h: what the services answer, as the journal and the network carry it, and back.
//
// One translation for every kind of answer: the recorder writes what it turns into an answer,
// the replayer gives the game back what it turns out of one, and the network seam sends and
// takes the same. The order of the values inside an answer is fixed here alone.
#pragma once

#include <cstdint>
#include <string>

#include "journal/journal_file.h"
#include "ui/services.h"

namespace journal {

// next_event (Kind::Event): the record's twelve values. "No event" is the answer of kind -1.
Answer event_answer(const ui::EventRecord& e);
Answer no_event_answer();
// The record an answer holds; false (and `e` left alone) for the answer "no event".
bool event_from(const Answer& a, ui::EventRecord& e);

// mouse_state (Kind::Mouse): x y buttons.
Answer mouse_answer(const ui::MouseState& m);
ui::MouseState mouse_from(const Answer& a);

// client_size, screen_size, client_origin: w h (x y).
Answer size_answer(const ui::Size& s);
ui::Size size_from(const Answer& a);

// window_at: window control.
Answer window_at_answer(const ui::WindowAt& w);
ui::WindowAt window_at_from(const Answer& a);

// window_exists, window_enabled, a file written: 0 or 1.
Answer flag_answer(bool flag);
bool flag_from(const Answer& a);

// check, scroll_pos, main_scroll_pos, message_box, screen_depth: a whole number; clock_ms
// and free_memory: a wide one.
Answer number_answer(int64_t v);
int int_from(const Answer& a);
int64_t number_from(const Answer& a);

// control_text, media_command, choose_file: the text, cut to the length a line holds.
Answer text_answer(std::string t);
const std::string& text_from(const Answer& a);

}  // namespace journal
