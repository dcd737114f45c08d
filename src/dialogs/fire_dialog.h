// fire_dialog.h: the fire command, "Geschütz abfeuern".
#pragma once

namespace dialogs {

// Button 1 of the command bar.
void OpenFireDialog();
// Called by OpenCommandDialog: the dialog's controls, then its values.
void AddFireControls();
void RefreshFireDialog();
// A press on a fire scroll bar (fire_controls: elevation, direction or charge) with the scroll
// kind and thumb position.
void StepFireSetting(int id, int kind, int thumb);
// The shell type from the fire dialog's radio buttons, remembered in the player's row.
void ReadShellChoice();
// "Feuer", which closes the dialog before the shell flies; "Mine", after the dialog has closed;
// "Nebel", which closes it itself.
void FireDialogFire();
void FireDialogMine();
void FireDialogFog();

}  // namespace dialogs
