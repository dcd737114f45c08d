// high_score_dialog.h: "Die Highscoreliste".
#pragma once

namespace dialogs {

// Button 6 of the command bar.
void OpenHighScoreDialog();
void AddHighScoreControls();
void FillHighScoreDialog();

}  // namespace dialogs
