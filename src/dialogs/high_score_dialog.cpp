#include "dialogs/high_score_dialog.h"

// Not built yet: each call keeps its place and does nothing.
namespace dialogs {

void OpenHighScoreDialog() {}
void AddHighScoreControls() {}
void FillHighScoreDialog() {}

}  // namespace dialogs
