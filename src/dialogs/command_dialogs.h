// command_dialogs.h: the openers of the command dialogs, their controls and the actions of
// their buttons and scroll bars, which the dialog event handler calls.
#pragma once

#include <string>

#include "dialogs/dialog_events.h"

namespace dialogs {

void OpenFireDialog();

void OpenOrderDialog();

void OpenStatusDialog();

void OpenHighScoreDialog();

void OpenOptionsDialog();

// Called by OpenCommandDialog: the controls of a dialog just created.
void AddDialogControls(Dialog d);
// Called by OpenCommandDialog after showing: the current values into the dialog.
void FillDialog(Dialog d);

// A press on order scroll bar 400 + k (k = 1..6) with the scroll kind and thumb position.
void StepOrderQuantity(int k, int kind, int thumb);
// Texts and scroll bars of the order dialog from the current player's order cells.
void RefreshOrderDialog();
// A press on fire scroll bar 401, 402 or 403.
void StepFireSetting(int id, int kind, int thumb);

// The shell type from the fire dialog's radio buttons, remembered in the player's row.
void ReadShellChoice();

// Fire dialog: "Feuer"; "Mine", after the dialog has closed; "Nebel", which closes it itself.
void FireDialogFire();
void FireDialogMine();
void FireDialogFog();

// Order dialog: "Bestellen" and "Abbruch".
void PlaceOrder();
void CancelOrder();

// Status dialog "Reparieren", after the dialog has closed: the repair question.
void StatusRepair();

// Options dialog, each after the dialog has closed.
void DeletePlayer();
void AddPlayer();
void RestartGame();
void SaveGameOption();

// Program-function dialog " OK " (save false) and "Speichern" (save true).
void TakeOverProgramFunctions(bool save);

}  // namespace dialogs
