// high_score_dialog.h: "Die Highscoreliste".
#pragma once

#include <string>

namespace dialogs {

// Button 6 of the command bar.
void OpenHighScoreDialog();
void AddHighScoreControls();
// The running game's players on the left, the 50 best results on the right.
void FillHighScoreDialog();

}  // namespace dialogs
