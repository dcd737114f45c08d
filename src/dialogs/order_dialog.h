// order_dialog.h: supply orders, "Materialestellung aufgeben".
#pragma once

namespace dialogs {

// Button 3 of the command bar.
void OpenOrderDialog();
void AddOrderControls();
// Texts and scroll bars of the order dialog from the current player's order cells.
void RefreshOrderDialog();
// A press on the order scroll bar of good k (1 to 6) with the scroll kind and thumb position.
void StepOrderQuantity(int k, int kind, int thumb);
// Turns until an order placed from the tank position arrives, from its distance to home.
int delivery_days(double tank_x, double tank_y, double home_x, double home_y);
// "Bestellen" and "Abbruch".
void PlaceOrder();
void CancelOrder();

}  // namespace dialogs
