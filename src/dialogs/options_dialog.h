// options_dialog.h: the options, the player list, the player names and the program functions.
#pragma once

#include <string>

namespace dialogs {

// Button 9 of the command bar.
void OpenOptionsDialog();
void AddOptionsControls();
void AddPlayerNamesControls();
void AddProgramFunctionControls();
// The program-function dialog from the settings lines.
void FillProgramFunctionDialog();

// Options dialog, each after the dialog has closed.
void DeletePlayer();
void AddPlayer();
void RestartGame();
void SaveGameOption();
// The player-names dialog of an added player; returns the name typed.
std::string EnterPlayerName(const std::string& caption);

// Program-function dialog " OK " (save false) and "Speichern" (save true).
void TakeOverProgramFunctions(bool save);

}  // namespace dialogs
