// dialog_events.h: the one handler of every window and dialog event, and the command dialogs'
// common open and close sequences.
#pragma once

#include "display/command_windows.h"
#include "ui/services.h"

namespace dialogs {

// The dialog numbers and open flags are shared with the display below.
using display::CloseCommandDialog;
using display::Dialog;
using display::dialog_window;
using display::open_flag;

// Reads ui::event and carries out what it asks. Called for every event, also from the
// nested waits inside commands and message boxes.
void HandleDialogEvent();

// Disables the window below, creates, shows and fills the dialog and sets its open flag.
void OpenCommandDialog(Dialog d);
// The new value of a scroll-bar-driven quantity after one press of the kind given.
double StepScrollValue(double value, int kind, int thumb);
// The stepped value kept inside a quantity's range: max(low, min(value, high)).
double clamp_scroll_value(double value, double low, double high);
// Ranges and thumb positions of the order or fire dialog from the current player's row.
void SetDialogScrollBars(Dialog d);

}  // namespace dialogs
