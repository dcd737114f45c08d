// answering.h: services whose answers from outside come from somewhere other than the platform
// alone. The recorder keeps them, the replayer gives them from a journal, the network seam
// takes them from the acting computer: each says only where an answer of a kind comes from,
// and every answer passes the one codec of answers.h on its way.
#pragma once

#include <string>

#include "journal/answers.h"
#include "journal/forwarding.h"

namespace journal {

// The platform's own answer, asked for only when it is wanted.
class OwnAnswer {
  public:
    template <class F>
    OwnAnswer(const F& f)  // NOLINT: a lambda stands for it where an answer is asked
        : f_(&f), call_([](const void* p) { return (*static_cast<const F*>(p))(); }) {}
    Answer operator()() const { return call_(f_); }

  private:
    const void* f_;
    Answer (*call_)(const void*);
};

class AnsweringServices : public ForwardingServices {
  public:
    using ForwardingServices::ForwardingServices;

    // Each asks answer() with its kind, and the platform's answer for when that is the one.
    bool next_event(ui::EventRecord& e) override;
    MouseState mouse_state(int win) override;
    std::string control_text(int win, int id) override;
    int check(int win, int id) override;
    int scroll_pos(int win, int id) override;
    int main_scroll_pos(bool vertical) override;
    int message_box(int symbol, const std::string& text, int default_button,
                    const std::string& buttons) override;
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

  protected:
    // The answer of kind k: `own` is what the platform underneath answers (a text uncut).
    virtual Answer answer(Kind k, OwnAnswer own) = 0;
};

}  // namespace journal
