// command_dialogs.h: the openers of the command dialogs.
#pragma once

#include <string>

namespace dialogs {

void OpenFireDialog();

void OpenOrderDialog();

void OpenStatusDialog();

void OpenHighScoreDialog();

void OpenOptionsDialog();

}  // namespace dialogs
