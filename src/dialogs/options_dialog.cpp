#include "dialogs/options_dialog.h"

// Not built yet: each call keeps its place and does nothing.
namespace dialogs {

void OpenOptionsDialog() {}
void AddOptionsControls() {}
void AddPlayerNamesControls() {}
void AddProgramFunctionControls() {}
void FillProgramFunctionDialog() {}
void DeletePlayer() {}
void AddPlayer() {}
void RestartGame() {}
void SaveGameOption() {}
std::string EnterPlayerName(const std::string&) {
    return "";
}
void TakeOverProgramFunctions(bool) {}

}  // namespace dialogs
