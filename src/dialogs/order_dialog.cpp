#include "dialogs/order_dialog.h"

#include "dialogs/dialog_events.h"
#include "state/game.h"
#include "state/player_table.h"

namespace dialogs {

// Called by the dialog event handler for a press on the scroll bar of good k (401 to 406): one
// step per press, never beyond this round's largest quantity.
void StepOrderQuantity(int k, int kind, int thumb) {
    if (k < 1 || k > 6) return;
    const double step = StepScrollValue(state::cur(19 + k), kind, thumb);
    state::set_cur(19 + k, clamp_scroll_value(step, 0, state::game.market.largest[k]));
    RefreshOrderDialog();
}

// The order dialog's texts come with the supply orders; its scroll bars follow already.
void RefreshOrderDialog() {
    SetDialogScrollBars(Dialog::Order);
}

// Not built yet: each call below keeps its place and does nothing.
void OpenOrderDialog() {}
void AddOrderControls() {}
void PlaceOrder() {}
void CancelOrder() {}

}  // namespace dialogs
