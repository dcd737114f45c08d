// events.h: handling window events and the waits that keep handling them.
#pragma once

#include "ui/services.h"

namespace ui {

// The event being handled; HandleDialogEvent reads it.
extern ui::EventRecord event;

// The handler every event is handed to (HandleDialogEvent, installed by start-up).
using EventReceiver = void (*)();
void install_event_receiver(EventReceiver receiver);

// Takes the next pending event, if any, and hands it to HandleDialogEvent. True when one was
// handled.
bool handle_next_event();
// Hands an event of the window's own (its size, a repaint) to HandleDialogEvent with `platform`
// answering: a replay's window keeps its own view, and the journal hears nothing of it.
void handle_own_event(Services& platform, const EventRecord& e);
// Handles every pending event, then returns.
void handle_pending_events();

// While one of these lives, the events taken from the window system go no further: the main
// window gets its memory check and its first picture before HandleDialogEvent sees anything.
class EventsHeld {
  public:
    EventsHeld();
    ~EventsHeld();
    EventsHeld(const EventsHeld&) = delete;
    EventsHeld& operator=(const EventsHeld&) = delete;

  private:
    bool was_held_;
};
// One pass of a waiting loop: an event if one is pending, otherwise a wait for the next input
// (a held mouse button keeps passes coming).
void wait_pass();
// The same for a loop that has something due at clock time `due_ms` (the title sound): the
// wait ends at that moment at the latest.
void wait_pass_until(int64_t due_ms);
// Waits n ticks of 55 ms while events are handled.
void wait_ticks(int n);
// Waits until no mouse button is held.
void wait_no_buttons();
// The mouse in the main window's client coordinates, kept in the game state.
void read_mouse();

// What a box asks, as the game names it: the questions a computer player answers for itself.
// Any other box asks nothing a computer weighs (None), and its text may change freely.
enum class Question {
    None,
    RepairTakenApart,  // the tank is taken apart: go on with the repair or stop
    RepairProgress,    // the condition the repair has reached: go on or stop
    StopRepairToAct,   // a repair under way when the tank is to move or fire: stop it?
    StopRepair,        // a repair asked for again in the status dialog: stop it?
    StartRepair,       // the status dialog's repair: take the tank apart?
    HomeRepair,        // at home: the whole repair for a price?
};

// While a computer player that fights acts, the boxes and notices that come up are its own:
// the answerer gives a box's button number from what the box asks, never from its text, and no
// box is shown; a notice stays on screen a moment without waiting for a click. Installed by
// the computer player for its turn and for its own questions; nullptr while a person answers.
using BoxAnswerer = int (*)(Question question, const std::string& buttons);
class SelfAnswering {
  public:
    explicit SelfAnswering(BoxAnswerer answerer);
    ~SelfAnswering();
    SelfAnswering(const SelfAnswering&) = delete;
    SelfAnswering& operator=(const SelfAnswering&) = delete;

  private:
    BoxAnswerer was_;
};
// True while a computer player answers for itself.
bool self_answering();

// Message box with the text cut to 1000 characters; handles the pending events before it
// returns the answer. `question` is what it asks, for a computer that answers it.
int message_box(int symbol, const std::string& text, int default_button, const std::string& buttons,
                Question question = Question::None);

}  // namespace ui
