#include "network/seam.h"

#include <memory>

#include "dialogs/controls.h"
#include "display/command_windows.h"
#include "journal/answers.h"
#include "network/own_view.h"
#include "network/session.h"
#include "state/game.h"

namespace network {

using journal::Answer;
using journal::flag_answer;
using journal::Kind;
using journal::number_answer;
using journal::size_answer;
using journal::text_answer;

Answer Seam::answer(Kind k, journal::OwnAnswer own) {
    Session& s = s_;
    for (;;) {
        if (s.local_acting()) {
            Answer a = own();
            if (journal::kind_is_text(k)) a.text = journal::cut_text(std::move(a.text));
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
    } dialogs[] = {{Dialog::Fire, dialogs::fire_controls::kCancel},
                   {Dialog::Order, dialogs::order_controls::kCancel},
                   {Dialog::Status, dialogs::status_controls::kCancel},
                   {Dialog::HighScore, dialogs::high_score_controls::kOk},
                   {Dialog::Options, dialogs::options_controls::kCancel},
                   {Dialog::PlayerNames, dialogs::names_controls::kNext}};
    for (const auto& d : dialogs)
        if (display::open_flag(d.d)) {
            e = {};
            e.kind = ui::kControl;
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
                    if (own.kind == ui::kCloseAsked && own.window == ui::kMainWindow)
                        s.window_closed();
                    own_input(*base_, own, true);
                }
                // Once the computer plays the turn, it asks nothing of the window.
                got = !state::game.stand_in_turn && stand_in_event(e, s.stand_in_beat(1));
            } else {
                got = base_->next_event(e);
                // Closing the window ends the game at this computer alone: the others wait
                // for its players, as for any computer that has gone.
                if (got && e.kind == ui::kCloseAsked && e.window == ui::kMainWindow && s.live())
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
                s.emit(Kind::Event, journal::event_answer(e));
            return got;
        }
        Answer a;
        if (!s.take(Kind::Event, a)) continue;
        if (!journal::event_from(a, e)) return false;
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
                a = journal::mouse_answer({0, 0, press ? 1 : 0});
            } else {
                a = journal::mouse_answer(base_->mouse_state(win));
            }
            s.emit(Kind::Mouse, win == ui::kMainWindow ? mouse_on_the_map(a) : a);
            break;
        }
        if (s.take(Kind::Mouse, a)) {
            a = mouse_in_own_view(a);
            break;
        }
    }
    return journal::mouse_from(a);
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
                a = number_answer(default_button);
            } else {
                s.flush();
                a = number_answer(base_->message_box(symbol, text, default_button, buttons));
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
    return journal::int_from(a);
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
            s.emit(Kind::Clock, number_answer(v));
            break;
        }
        Answer a;
        if (!s.take(Kind::Clock, a)) continue;
        v = journal::number_from(a);
        clock_local_ = false;
        break;
    }
    game_clock_ = v;
    return v;
}

std::string Seam::media_command(const std::string& command) {
    // The sound plays here too; the reply is the acting computer's.
    if (!s_.local_acting()) base_->media_command(command);
    return AnsweringServices::media_command(command);
}

std::string Seam::choose_file(const std::string&) {
    // No file of a computer is chosen from another: a network game opens none.
    return journal::text_from(answer(Kind::FileChosen, [] { return text_answer(""); }));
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
