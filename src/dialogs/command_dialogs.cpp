/*
 * Routes a Dialog value to the functions that build and fill that dialog; OpenCommandDialog makes
 * the first call before the window is shown and the second after it.
 */
#include "dialogs/command_dialogs.h"

namespace dialogs {

void AddDialogControls(Dialog d) {
    switch (d) {
        case Dialog::Order:
            AddOrderControls();
            break;
        case Dialog::Fire:
            AddFireControls();
            break;
        case Dialog::Status:
            AddStatusControls();
            break;
        case Dialog::HighScore:
            AddHighScoreControls();
            break;
        case Dialog::ProgramFunction:
            AddProgramFunctionControls();
            break;
        case Dialog::PlayerNames:
            AddPlayerNamesControls();
            break;
        case Dialog::Options:
            AddOptionsControls();
            break;
    }
}

// Needs AddDialogControls to have run for the same dialog, since the fill functions address its
// controls by id.
void FillDialog(Dialog d) {
    switch (d) {
        case Dialog::Order:
            RefreshOrderDialog();
            break;
        case Dialog::Fire:
            RefreshFireDialog();
            break;
        case Dialog::Status:
            FillStatusDialog();
            break;
        case Dialog::HighScore:
            FillHighScoreDialog();
            break;
        case Dialog::ProgramFunction:
            FillProgramFunctionDialog();
            break;
        // Nothing to fill here: the options dialog has only fixed buttons, and
        // RunPlayerNamesDialog sets caption, name field and group itself.
        case Dialog::PlayerNames:
        case Dialog::Options:
            break;
    }
}

}  // namespace dialogs
