// command_windows.h: the windows of the command dialogs: their numbers, their open flags and
// the common way they close.
#pragma once

#include "ui/services.h"

namespace display {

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

// The window a dialog disables while it is open: the title window for the program functions.
int window_below(Dialog d);

// Enables the window below, destroys the dialog, clears its flag and repaints the main window.
void CloseCommandDialog(Dialog d);

}  // namespace display
