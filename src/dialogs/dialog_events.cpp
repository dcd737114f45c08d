#include "dialogs/dialog_events.h"

#include "shell/events.h"
#include "shell/startup.h"

// Not built yet beyond the close request of the main window.
namespace dialogs {

void HandleDialogEvent() {
    if (shell::event.window == ui::kMainWindow && shell::event.kind == 4) shell::end_program();
}

void OpenCommandDialog(Dialog) {}
void CloseCommandDialog(Dialog) {}
double StepScrollValue(double value, int, int) { return value; }
void SetDialogScrollBars(Dialog) {}

}  // namespace dialogs
