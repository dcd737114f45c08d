// dialog_events.h: the one handler of every window and dialog event, and the command dialogs'
// common open and close sequences.
#pragma once

#include "shell/ui_services.h"

namespace dialogs {

enum class Dialog {
    Order = 1,
    Fire,
    Status,
    HighScore,
    ProgramFunction,
    PlayerNames,
    Options,
};

// The platform window number of a dialog.
constexpr int dialog_window(Dialog d) {
    return ui::kFirstDialogWindow + static_cast<int>(d);
}

// The open flag of a dialog in the game state.
bool& open_flag(Dialog d);

// Reads shell::event and carries out what it asks. Called for every event, also from the
// nested waits inside commands and message boxes.
void HandleDialogEvent();

// Disables the window below, creates, shows and fills the dialog and sets its open flag.
void OpenCommandDialog(Dialog d);
// Enables the main window, destroys the dialog, clears its flag and repaints the main window.
void CloseCommandDialog(Dialog d);
// The new value of a scroll-bar-driven quantity after one press of the kind given.
double StepScrollValue(double value, int kind, int thumb);
// The stepped value kept inside a quantity's range: max(low, min(value, high)).
double clamp_scroll_value(double value, double low, double high);
// Ranges and thumb positions of the order or fire dialog from the current player's row.
void SetDialogScrollBars(Dialog d);

}  // namespace dialogs
