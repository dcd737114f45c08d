// high_score_dialog.h: "Die Highscoreliste".
#pragma once

#include <string>

namespace dialogs {

// Button 6 of the command bar.
void OpenHighScoreDialog();
void AddHighScoreControls();
// The running game's players on the left, the 50 best results on the right.
void FillHighScoreDialog();

// A result of a kill or a win: enters the list if it ranks, tells the player the place and
// writes "high.dat".
void offer_result(const std::string& name, double points);

}  // namespace dialogs
