# The start of every network program test, sourced first with the test's own arguments
# (SEND_CLOSE_REQUEST SCREENSHOT_FOLDER): both drivers, and two screens with a game folder each.
set -u
close_request=$1
shots=$2
. "$(dirname "${BASH_SOURCE[0]}")/game_driver.sh"
. "$(dirname "${BASH_SOURCE[0]}")/network_driver.sh"
start_two_screens
