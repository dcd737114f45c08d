#include "dialogs/status_dialog.h"

// Not built yet: each call keeps its place and does nothing.
namespace dialogs {

void OpenStatusDialog() {}
void AddStatusControls() {}
void FillStatusDialog() {}
void StatusRepair() {}

}  // namespace dialogs
