#include "dialogs/order_dialog.h"

#include <cmath>

#include "dialogs/controls.h"
#include "dialogs/dialog_events.h"
#include "state/game.h"
#include "state/numbers.h"
#include "state/player_table.h"
#include "ui/events.h"
#include "ui/services.h"

namespace dialogs {

using state::cur;
using state::game;

namespace {

constexpr int kWindow = dialog_window(Dialog::Order);

// The six goods in the order of their stock and order cells.
struct GoodsRow {
    const char* name;
    int name_width;
    const char* unit;
};
constexpr GoodsRow kGoods[] = {
    {"Pulver", 50, "kg"}, {"Geschoss", 60, "St"},   {"Streugeschoss", 80, "St"},
    {"Mine", 80, "St"},   {"Nebelbombe", 80, "St"}, {"Treibstoff", 80, "Lt"},
};

int row_y(int k) {
    return 50 + 30 * (k - 1);
}

std::string text(double v) {
    return state::number_to_text(v);
}

// The current player's order cell of good k (1 to 6).
int ordered(int k) {
    return state::kOrderedPowder + k - 1;
}

void clear_order() {
    for (int k = 1; k <= 6; ++k) state::write_text(game.players.current, ordered(k), "0");
}

}  // namespace

// Called by the command bar's button 3. A running order cannot be changed, so a second one
// waits until it has arrived.
void OpenOrderDialog() {
    if (cur(state::kDeliveryDays) != 0) {
        ui::message_box(1, "Sie haben schon eine Bestellung laufen. Sie müssen warten!", 1,
                        "das dauert");
        return;
    }
    clear_order();
    OpenCommandDialog(Dialog::Order);
}

// Called by OpenCommandDialog for the order dialog.
void AddOrderControls() {
    ui::Services& ui = ui::services();
    using ui::ControlClass;
    const int right = ui::kStyleRight;
    auto label = [&](const std::string& t, int id, int style, ui::Rect r) {
        ui.add_control(kWindow, ControlClass::Static, t, id, style, r);
    };
    const int head = order_controls::kFirstHeading;
    label("Ware", head, 0, {10, 10, 50, 20});
    label("Bestand", head + 1, right, {100, 10, 50, 20});
    label("Bestellt", head + 2, right, {180, 10, 50, 20});
    label("Kosten", head + 3, right, {310, 10, 60, 20});
    label("Gesamt", head + 4, right, {380, 10, 50, 20});
    for (int k = 1; k <= 6; ++k) {
        const GoodsRow& g = kGoods[k - 1];
        const int y = row_y(k);
        label(g.name, order_controls::name(k), 0, {10, y, g.name_width, 20});
        label("1000", order_controls::stock(k), right, {100, y, 50, 20});
        label(g.unit, order_controls::unit(k), right, {150, y, 20, 20});
        label("1", order_controls::ordered(k), right, {180, y, 50, 20});
        ui.add_control(kWindow, ControlClass::ScrollBar, "", order_controls::bar(k), 0,
                       {240, y, 80, 20});
        label("100", order_controls::price(k), right, {320, y, 50, 20});
        label("100", order_controls::cost(k), right, {380, y, 50, 20});
    }
    label("Zustellgebühr", order_controls::kFeeLabel, 0, {10, 240, 80, 20});
    label("1000", order_controls::kFee, right, {380, 240, 50, 20});
    label("Restkapital", order_controls::kCapitalLabel, right, {240, 270, 70, 20});
    label("9999", order_controls::kCapitalLeft, right, {380, 270, 50, 20});
    ui.add_control(kWindow, ControlClass::Button, "Bestellen", order_controls::kPlace,
                   ui::kStyleTabStop | ui::kStyleDefault, {120, 270, 90, 22});
    ui.add_control(kWindow, ControlClass::Button, "Abbruch", order_controls::kCancel,
                   ui::kStyleTabStop | ui::kStyleCancel, {10, 270, 90, 22});
}

// Called when the dialog opens and after every scroll-bar step: stocks, prices, the cost of
// every line, the total and what the capital would be after paying it.
void RefreshOrderDialog() {
    ui::Services& ui = ui::services();
    const state::Market& m = game.market;
    const int p = game.players.current;
    for (int k = 1; k <= 6; ++k)
        ui.set_control_text(kWindow, order_controls::stock(k),
                            state::read_text(p, state::kPowder + k - 1));
    for (int k = 1; k <= 6; ++k)
        ui.set_control_text(kWindow, order_controls::price(k), text(m.price[k]));
    for (int k = 1; k <= 6; ++k)
        ui.set_control_text(kWindow, order_controls::cost(k), text(cur(ordered(k)) * m.price[k]));
    for (int k = 1; k <= 6; ++k)
        ui.set_control_text(kWindow, order_controls::ordered(k),
                            state::read_text(p, ordered(k)) + " / " + text(m.largest[k]));
    double total = m.fee;
    for (int k = 1; k <= 6; ++k) total += cur(ordered(k)) * m.price[k];
    game.order_total = total;
    ui.set_control_text(kWindow, order_controls::kCapitalLeft, text(cur(state::kCapital) - total));
    SetDialogScrollBars(Dialog::Order);
}

// Called by the dialog event handler for a press on the scroll bar of good k (1 to 6): one
// step per press, never beyond this round's largest quantity.
void StepOrderQuantity(int k, int kind, int thumb) {
    if (k < 1 || k > 6) return;
    const double step = StepScrollValue(state::cur(ordered(k)), kind, thumb);
    state::set_cur(ordered(k), clamp_scroll_value(step, 0, state::game.market.largest[k]));
    RefreshOrderDialog();
}

// The turns an order needs from the tank to its home: one for every 160 map units, at least one.
int delivery_days(double tank_x, double tank_y, double home_x, double home_y) {
    const double dx = std::fabs(home_x - (tank_x + 8)), dy = std::fabs(home_y - (tank_y + 8));
    const double distance = std::floor(std::sqrt(dx * dx + dy * dy));
    const int days = static_cast<int>(std::trunc(distance / 160));
    return days < 1 ? 1 : days;
}

// "Bestellen": pays the order and sends it on its way; the goods stay in the order cells until
// they arrive.
void PlaceOrder() {
    if (cur(state::kCapital) < game.order_total) {
        ui::message_box(1, "Sie haben nicht soviel Kapital!", 1, "Ok");
        return;
    }
    const int days = delivery_days(cur(state::kTankX), cur(state::kTankY), cur(state::kHomeX),
                                   cur(state::kHomeY));
    state::set_cur(state::kDeliveryDays, days);
    ui::message_box(1, "Ihre Bestellung wird bearbeitet.|" + text(days) + " Tage Lieferzeit.", 1,
                    "Ok");
    state::set_cur(state::kCapital, cur(state::kCapital) - game.order_total);
    CloseCommandDialog(Dialog::Order);
}

// "Abbruch": nothing is ordered and nothing paid.
void CancelOrder() {
    CloseCommandDialog(Dialog::Order);
    clear_order();
}

}  // namespace dialogs
