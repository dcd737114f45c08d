#include "dialogs/command_dialogs.h"

// Not built yet: each call keeps its place and does nothing.
namespace dialogs {

void OpenFireDialog() {}
void OpenOrderDialog() {}
void OpenStatusDialog() {}
void OpenHighScoreDialog() {}
void OpenOptionsDialog() {}

}  // namespace dialogs
