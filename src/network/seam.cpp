#include "network/seam.h"

#include <memory>

#include "display/command_windows.h"
#include "network/own_view.h"
#include "network/session.h"
#include "state/game.h"

namespace network {

using journal::Answer;
using journal::answer_of;
using journal::answer_of_text;
using journal::cut_text;
using journal::Kind;

Answer Seam::answer(Kind k, const std::function<Answer()>& own) {
    Session& s = s_;
    for (;;) {
        if (s.local_acting()) {
            const Answer a = own();
            s.emit(k, a);
            return a;
        }
        Answer a;
        if (s.take(k, a)) return a;
    }
}

namespace {

// For a seat whose player's computer has gone, the computer of the game closes an open dialog
// with its cancel button, then says every other time that it plays the turn from here.
bool stand_in_event(ui::EventRecord& e, bool beat) {
    using display::Dialog;
    const struct {
        Dialog d;
        int cancel;
    } dialogs[] = {{Dialog::Fire, 302},      {Dialog::Order, 302},   {Dialog::Status, 302},
                   {Dialog::HighScore, 301}, {Dialog::Options, 305}, {Dialog::PlayerNames, 301}};
    for (const auto& d : dialogs)
        if (display::open_flag(d.d)) {
            e = {};
            e.kind = 30;
            e.window = display::dialog_window(d.d);
            e.control_id = d.cancel;
            return true;
        }
    if (!beat) return false;
    e = {};
    e.kind = ui::kStandIn;
    e.window = ui::kMainWindow;
    return true;
}

}  // namespace

bool Seam::next_event(ui::EventRecord& e) {
    Session& s = s_;
    for (;;) {
        if (s.local_acting()) {
            s.pump();
            bool got;
            if (s.standing_in()) {
                // The window's own input is not that player's; its view is this computer's.
                ui::EventRecord own;
                for (int n = 0; n < 100 && base_->next_event(own); ++n) {
                    if (own.kind == 4 && own.window == ui::kMainWindow) s.window_closed();
                    own_input(*base_, own, true);
                }
                // Once the computer plays the turn, it asks nothing of the window.
                got = !state::game.stand_in_turn && stand_in_event(e, s.stand_in_beat(1));
            } else {
                got = base_->next_event(e);
                // Closing the window ends the game at this computer alone: the others wait
                // for its players, as for any computer that has gone.
                if (got && e.kind == 4 && e.window == ui::kMainWindow && s.live())
                    s.window_closed();
                // Its size, its repaints and its scroll bars are this window's own; the game
                // at every computer takes nothing in their place.
                if (got && s.live() && view_event(e)) {
                    own_input(*base_, e, false);
                    e = {};
                }
            }
            if (!got)
                s.emit(Kind::NoEvent, {});
            else
                s.emit(Kind::Event,
                       answer_of({e.kind, e.message, e.point_x, e.point_y, e.window, e.control_id,
                                  e.scroll_pos, e.rect.x, e.rect.y, e.rect.w, e.rect.h, e.key}));
            return got;
        }
        Answer a;
        if (!s.take(Kind::Event, a)) continue;
        if (a.v[0] < 0) return false;
        e = {};
        e.kind = int(a.v[0]);
        e.message = int(a.v[1]);
        e.point_x = int(a.v[2]);
        e.point_y = int(a.v[3]);
        e.window = int(a.v[4]);
        e.control_id = int(a.v[5]);
        e.scroll_pos = int(a.v[6]);
        e.rect = {int(a.v[7]), int(a.v[8]), int(a.v[9]), int(a.v[10])};
        e.key = int(a.v[11]);
        // The acting computer's window size, repaints and scrolling are its own.
        if (view_event(e)) e = {};
        return true;
    }
}

ui::MouseState Seam::mouse_state(int win) {
    Session& s = s_;
    Answer a;
    for (;;) {
        if (s.local_acting()) {
            if (s.standing_in()) {
                // A press that ends a wait for one, where the main window has no command; none
                // while the computer plays the turn.
                const bool press = !state::game.stand_in_turn && s.stand_in_beat(0);
                a = answer_of({0, 0, press ? 1 : 0});
            } else {
                const MouseState m = base_->mouse_state(win);
                a = answer_of({m.x, m.y, m.buttons});
            }
            s.emit(Kind::Mouse, win == ui::kMainWindow ? mouse_on_the_map(a) : a);
            break;
        }
        if (s.take(Kind::Mouse, a)) {
            a = mouse_in_own_view(a);
            break;
        }
    }
    return {int(a.v[0]), int(a.v[1]), int(a.v[2])};
}

std::string Seam::control_text(int win, int id) {
    return answer(Kind::ControlText,
                  [&] { return answer_of_text(cut_text(base_->control_text(win, id))); })
        .text;
}

int Seam::check(int win, int id) {
    return int(answer(Kind::Check, [&] { return answer_of({base_->check(win, id)}); }).v[0]);
}

int Seam::scroll_pos(int win, int id) {
    return int(
        answer(Kind::ScrollPos, [&] { return answer_of({base_->scroll_pos(win, id)}); }).v[0]);
}

int Seam::message_box(int symbol, const std::string& text, int default_button,
                      const std::string& buttons) {
    // The box is answered at the acting computer; every other one shows it until then.
    Session& s = s_;
    int shown = 0;
    Answer a;
    for (;;) {
        if (s.local_acting()) {
            if (shown) base_->close_shown_box(shown);
            if (s.standing_in()) {
                a = answer_of({default_button});
            } else {
                s.flush();
                a = answer_of({base_->message_box(symbol, text, default_button, buttons)});
            }
            s.emit(Kind::MessageBox, a);
            break;
        }
        if (!shown) shown = base_->show_box(symbol, text, default_button, buttons);
        if (s.take(Kind::MessageBox, a)) {
            if (shown) base_->close_shown_box(shown);
            break;
        }
    }
    return int(a.v[0]);
}

int64_t Seam::clock_ms() {
    Session& s = s_;
    int64_t v;
    for (;;) {
        if (s.local_acting()) {
            const int64_t local = base_->clock_ms();
            if (!clock_local_) {
                // This platform's clock takes over where the game's clock stands.
                clock_shift_ = game_clock_ < 0 ? 0 : game_clock_ - local;
                clock_local_ = true;
            }
            v = std::max(local + clock_shift_, game_clock_);
            s.emit(Kind::Clock, answer_of({v}));
            break;
        }
        Answer a;
        if (!s.take(Kind::Clock, a)) continue;
        v = a.v[0];
        clock_local_ = false;
        break;
    }
    game_clock_ = v;
    return v;
}

ui::Size Seam::screen_size() {
    const Answer a = answer(Kind::ScreenSize, [&] {
        const Size z = base_->screen_size();
        return answer_of({z.w, z.h});
    });
    return {int(a.v[0]), int(a.v[1])};
}

ui::Size Seam::client_origin(int win) {
    const Answer a = answer(Kind::ClientOrigin, [&] {
        const Size z = base_->client_origin(win);
        return answer_of({z.w, z.h});
    });
    return {int(a.v[0]), int(a.v[1])};
}

ui::WindowAt Seam::window_at(int screen_x, int screen_y) {
    const Answer a = answer(Kind::WindowAt, [&] {
        const WindowAt w = base_->window_at(screen_x, screen_y);
        return answer_of({w.window, w.control_id});
    });
    return {int(a.v[0]), int(a.v[1])};
}

bool Seam::window_exists(int win) {
    return answer(Kind::WindowExists, [&] {
               return answer_of({base_->window_exists(win) ? 1 : 0});
           }).v[0] != 0;
}

bool Seam::window_enabled(int win) {
    return answer(Kind::WindowEnabled, [&] {
               return answer_of({base_->window_enabled(win) ? 1 : 0});
           }).v[0] != 0;
}

std::string Seam::media_command(const std::string& command) {
    // The sound plays here too; the reply is the acting computer's.
    if (!s_.local_acting()) base_->media_command(command);
    return answer(Kind::Media,
                  [&] { return answer_of_text(cut_text(base_->media_command(command))); })
        .text;
}

std::string Seam::choose_file(const std::string&) {
    // No file of a computer is chosen from another: a network game opens none.
    return answer(Kind::FileChosen, [] { return answer_of_text(""); }).text;
}

int Seam::screen_depth() {
    return int(answer(Kind::Depth, [&] { return answer_of({base_->screen_depth()}); }).v[0]);
}

int64_t Seam::free_memory() {
    return answer(Kind::FreeMemory, [&] { return answer_of({base_->free_memory()}); }).v[0];
}

void Seam::idle(int ms) {
    wait(ms, false);
}

void Seam::idle_for_input(int ms) {
    wait(ms, true);
}

void Seam::wait(int ms, bool for_player) {
    Session& s = s_;
    if (!s.local_acting()) {
        // The acting computer's answers end this wait: the game asks for them next.
        s.pump();
        return;
    }
    s.flush();
    s.pump();
    // The computer that plays for a player who has gone waits for no input: only a moment.
    if (s.standing_in()) return base_->idle(ms < 0 || ms > 10 ? 10 : ms);
    if (ms >= 0) return for_player ? base_->idle_for_input(ms) : base_->idle(ms);
    // A wait for input alone ends for input alone: what the others say meanwhile (that they
    // are still there) is read, and a computer that has gone silent noticed, without a pass of
    // the game that would travel.
    for (;;) {
        base_->idle_for_input(s.quiet_wait_ms());
        if (base_->input_pending() || !s.live()) return;
        s.pump();
        if (s.standing_in() || !s.local_acting()) return;
    }
}

void NetworkKeeper::turn_ends() {
    recorder_.turn_ends();
    s_.turn_ended();
}

namespace {
std::unique_ptr<Seam> seam;
std::unique_ptr<NetworkKeeper> keeper;
journal::Recorder* seam_recorder = nullptr;
}  // namespace

bool install_seam() {
    auto* r = dynamic_cast<journal::Recorder*>(journal::keeper());
    if (!r) return false;
    if (seam) return true;
    seam = std::make_unique<Seam>(r->base());
    r->set_base(*seam);
    keeper = std::make_unique<NetworkKeeper>(*r);
    journal::install_keeper(keeper.get());
    seam_recorder = r;
    return true;
}

void remove_seam() {
    if (!seam) return;
    if (seam_recorder) {
        seam_recorder->set_base(seam->base());
        if (journal::keeper() == keeper.get()) journal::install_keeper(seam_recorder);
    }
    seam.reset();
    keeper.reset();
    seam_recorder = nullptr;
}

}  // namespace network
