// order_dialog.h: supply orders, "Materialestellung aufgeben".
#pragma once

namespace dialogs {

// Button 3 of the command bar.
void OpenOrderDialog();
void AddOrderControls();
// Texts and scroll bars of the order dialog from the current player's order cells.
void RefreshOrderDialog();
// A press on order scroll bar 400 + k (k = 1..6) with the scroll kind and thumb position.
void StepOrderQuantity(int k, int kind, int thumb);
// "Bestellen" and "Abbruch".
void PlaceOrder();
void CancelOrder();

}  // namespace dialogs
