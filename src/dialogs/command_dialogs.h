// command_dialogs.h: the command dialogs, one file each, and the two calls with which
// OpenCommandDialog builds and fills any of them.
#pragma once

#include "dialogs/dialog_events.h"
#include "dialogs/fire_dialog.h"
#include "dialogs/high_score_dialog.h"
#include "dialogs/options_dialog.h"
#include "dialogs/order_dialog.h"
#include "dialogs/status_dialog.h"

namespace dialogs {

// Called by OpenCommandDialog: the controls of a dialog just created.
void AddDialogControls(Dialog d);
// Called by OpenCommandDialog after showing: the current values into the dialog.
void FillDialog(Dialog d);

}  // namespace dialogs
