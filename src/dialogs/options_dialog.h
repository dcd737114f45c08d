// options_dialog.h: the options, the player list, the player names and the program functions.
#pragma once

#include <string>

#include "ui/services.h"

namespace dialogs {

// Button 9 of the command bar.
void OpenOptionsDialog();
void AddOptionsControls();
void AddPlayerNamesControls();
void AddProgramFunctionControls();
// The program-function dialog from the settings lines.
void FillProgramFunctionDialog();
// The picture of the battlefield the program-function dialog shows chosen; with `draw`, a new
// battlefield without a number gets one drawn at random.
void ShowBattlefieldChoice(bool draw);
// A battlefield button or the number field of the program-function dialog changed.
void BattlefieldChoiceChanged(int id);

// Options dialog, each after the dialog has closed.
void DeletePlayer();
void AddPlayer();
void RestartGame();
void SaveGameOption();
// The player-names dialog of an added player; returns the name typed.
std::string EnterPlayerName(const std::string& caption);

// What the player-names dialog was left with.
struct NameEntry {
    std::string name;
    int group = 0;  // the group radio button on, 1 to 4, or 0 for none
};
// The player-names dialog over window `below` (disabled meanwhile), centred on a client of
// `on`, with the caption text given and group radio `group` on (0 for none); waits until
// "Weiter" and closes the dialog. Used by game setup and by EnterPlayerName.
NameEntry RunPlayerNamesDialog(int below, ui::Size on, const std::string& caption, int group);

// Program-function dialog " OK " (save false) and "Speichern" (save true).
void TakeOverProgramFunctions(bool save);

}  // namespace dialogs
