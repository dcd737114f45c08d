// Every core test hands the events it takes to the game's handler and lets the computer players
// play their turns, as start-up does.
#include <gtest/gtest.h>

#include "computers/computer_player.h"
#include "dialogs/dialog_events.h"
#include "ui/events.h"

namespace {

struct InstallEventReceiver : ::testing::Environment {
    void SetUp() override {
        ui::install_event_receiver(dialogs::HandleDialogEvent);
        computers::install_computer_players();
    }
};

[[maybe_unused]] ::testing::Environment* const installed =
    ::testing::AddGlobalTestEnvironment(new InstallEventReceiver);

}  // namespace
