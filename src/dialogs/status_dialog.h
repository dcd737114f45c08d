// status_dialog.h: status information and repair, "Zustandsinformationen".
#pragma once

namespace dialogs {

// Button 5 of the command bar.
void OpenStatusDialog();
void AddStatusControls();
void FillStatusDialog();
// "Reparieren", after the dialog has closed: the repair question.
void StatusRepair();

}  // namespace dialogs
