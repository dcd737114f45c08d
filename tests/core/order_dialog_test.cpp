/*
 * Drives the order dialog from opening to placing or cancelling and checks its texts, the player's
 * cells and the message boxes. Quantities live in the current player's row while the dialog is
 * open, and the dialog derives the costs and the remaining capital from them and the market. Tests
 * change them either through scroll events, which refresh the texts, or by writing the cells,
 * which needs a refresh afterwards. Opening empties the order, so cells have to be written after
 * it. Events travel through one global event record that the dialog handler reads.
 */
#include "dialogs/order_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/controls.h"
#include "dialogs/dialog_events.h"
#include "notices.h"
#include "ui/events.h"

namespace {

using display::Dialog;
namespace order_controls = dialogs::order_controls;
using state::cur;
using state::game;
using state::read_text;

// A constant expression, so the window number is fixed at compile time and can be used by the
// fixture and the tests alike.
constexpr int kWin = display::dialog_window(Dialog::Order);

// Anna with 5000 DM and a market whose prices and largest quantities all differ.
class OrderDialog : public NoticeGame {
  protected:
    // The market is set after the base class has prepared the game. Goods are numbered from 1 to
    // 6, so entry 0 of both lists is only a filler. Since the values differ from good to good, a
    // mix-up between two rows changes a text or a sum.
    void SetUp() override {
        NoticeGame::SetUp();
        add_anna_and_bert();
        game.market.price = {0, 11, 32, 53, 154, 405, 6};
        game.market.largest = {0, 106, 8, 9, 3, 4, 49};
        game.market.fee = 1000;
    }
    std::string text(int id) { return ui.control_text(kWin, id); }
    // The handler takes no argument and reads the global event, so that has to be set first.
    // Inside the fixture "ui" followed by a dot is the platform object, while "ui::" still means
    // the namespace.
    void handle(const ui::EventRecord& e) {
        ui::event = e;
        dialogs::HandleDialogEvent();
    }
    void press_button(int id) {
        ui::EventRecord e;
        e.kind = ui::kControl;
        e.window = kWin;
        e.control_id = id;
        handle(e);
    }
    // A left press at a point of a control, turned by the window system into a scroll kind.
    void press_scroll_bar(int id, int kind, int dx, int thumb = 0) {
        // The record carries no control id, only the window and a point, so the handler has to
        // find the bar from the point. The point is the window's corner plus the control's place
        // plus dx, on the control's lowest pixel row. The bars are 80 wide, so dx 0 and 79 are
        // their outermost pixels. The thumb position only matters for the thumb kinds.
        const headless::Window& w = ui.windows.at(kWin);
        const ui::Rect& r = w.controls.at(id).rect;
        ui::EventRecord e;
        e.kind = kind;
        e.message = ui::kLeftButtonDown;
        e.point_x = w.rect.x + r.x + dx;
        e.point_y = w.rect.y + r.y + r.h - 1;
        e.window = kWin;
        e.scroll_pos = thumb;
        handle(e);
    }
    // Writes the six order cells of the current player, which follow one another from powder to
    // fuel, so q must have at least six values. The dialog is neither told nor redrawn; a test
    // that looks at its texts has to call RefreshOrderDialog.
    void set_order(const std::vector<double>& q) {
        for (int k = 0; k < 6; ++k) state::set_cur(state::kOrderedPowder + k, q[k]);
    }
};

// Checks first and last rows for each column of the goods table. The rows are 30 apart: good 1 is
// at y 50 and good 6 at 50 + 5 * 30 = 200.
TEST_F(OrderDialog, EveryControlInItsPlace) {
    dialogs::OpenOrderDialog();
    const int R = ui::kStyleRight;
    const struct {
        int id;
        ui::ControlClass cls;
        int align;
        ui::Rect r;
    } cases[] = {
        {order_controls::kFirstHeading, ui::ControlClass::Static, 0, {10, 10, 50, 20}},
        {order_controls::kFirstHeading + 1, ui::ControlClass::Static, R, {100, 10, 50, 20}},
        {order_controls::kFirstHeading + 2, ui::ControlClass::Static, R, {180, 10, 50, 20}},
        {order_controls::kFirstHeading + 3, ui::ControlClass::Static, R, {310, 10, 60, 20}},
        {order_controls::kFirstHeading + 4, ui::ControlClass::Static, R, {380, 10, 50, 20}},
        {order_controls::name(1), ui::ControlClass::Static, 0, {10, 50, 50, 20}},
        {order_controls::name(2), ui::ControlClass::Static, 0, {10, 80, 60, 20}},
        {order_controls::name(3), ui::ControlClass::Static, 0, {10, 110, 80, 20}},
        {order_controls::name(6), ui::ControlClass::Static, 0, {10, 200, 80, 20}},
        {order_controls::stock(1), ui::ControlClass::Static, R, {100, 50, 50, 20}},
        {order_controls::stock(6), ui::ControlClass::Static, R, {100, 200, 50, 20}},
        {order_controls::unit(1), ui::ControlClass::Static, R, {150, 50, 20, 20}},
        {order_controls::unit(6), ui::ControlClass::Static, R, {150, 200, 20, 20}},
        {order_controls::ordered(1), ui::ControlClass::Static, R, {180, 50, 50, 20}},
        {order_controls::ordered(6), ui::ControlClass::Static, R, {180, 200, 50, 20}},
        {order_controls::bar(1), ui::ControlClass::ScrollBar, 0, {240, 50, 80, 20}},
        {order_controls::bar(6), ui::ControlClass::ScrollBar, 0, {240, 200, 80, 20}},
        {order_controls::price(1), ui::ControlClass::Static, R, {320, 50, 50, 20}},
        {order_controls::price(6), ui::ControlClass::Static, R, {320, 200, 50, 20}},
        {order_controls::cost(1), ui::ControlClass::Static, R, {380, 50, 50, 20}},
        {order_controls::cost(6), ui::ControlClass::Static, R, {380, 200, 50, 20}},
        {order_controls::kFeeLabel, ui::ControlClass::Static, 0, {10, 240, 80, 20}},
        {order_controls::kFee, ui::ControlClass::Static, R, {380, 240, 50, 20}},
        {order_controls::kCapitalLabel, ui::ControlClass::Static, R, {240, 270, 70, 20}},
        {order_controls::kCapitalLeft, ui::ControlClass::Static, R, {380, 270, 50, 20}},
        {order_controls::kPlace, ui::ControlClass::Button, 0, {120, 270, 90, 22}},
        {order_controls::kCancel, ui::ControlClass::Button, 0, {10, 270, 90, 22}},
    };
    const headless::Window& w = ui.windows.at(kWin);
    // Five headings, seven controls for each of the six goods (name, stock, unit, ordered, bar,
    // price, cost), four for fee and capital, and two buttons: 53 in all. This catches a control
    // that the table does not list.
    EXPECT_EQ(w.controls.size(), 5u + 6 * 7 + 4 + 2);
    for (const auto& c : cases) {
        ASSERT_TRUE(w.controls.count(c.id)) << c.id;
        const headless::Control& k = w.controls.at(c.id);
        EXPECT_EQ(k.cls, c.cls) << c.id;
        // Only the right-alignment bit is compared, so the other style bits of a control do not
        // matter here.
        EXPECT_EQ(k.style & ui::kStyleRight, c.align) << c.id;
        EXPECT_TRUE(k.rect.x == c.r.x && k.rect.y == c.r.y && k.rect.w == c.r.w &&
                    k.rect.h == c.r.h)
            << c.id;
    }
    // Holds only the texts that stay the same however the order changes; the numbers that follow
    // the quantities are checked in other tests.
    const std::vector<std::pair<int, const char*>> texts = {
        {order_controls::kFirstHeading, "Ware"},
        {order_controls::kFirstHeading + 1, "Bestand"},
        {order_controls::kFirstHeading + 2, "Bestellt"},
        {order_controls::kFirstHeading + 3, "Kosten"},
        {order_controls::kFirstHeading + 4, "Gesamt"},
        {order_controls::name(1), "Pulver"},
        {order_controls::name(2), "Geschoss"},
        {order_controls::name(3), "Streugeschoss"},
        {order_controls::name(4), "Mine"},
        {order_controls::name(5), "Nebelbombe"},
        {order_controls::name(6), "Treibstoff"},
        {order_controls::unit(1), "kg"},
        {order_controls::unit(2), "St"},
        {order_controls::unit(5), "St"},
        {order_controls::unit(6), "Lt"},
        {order_controls::kFeeLabel, "Zustellgebühr"},
        {order_controls::kFee, "1000"},
        {order_controls::kCapitalLabel, "Restkapital"},
        {order_controls::kPlace, "Bestellen"},
        {order_controls::kCancel, "Abbruch"},
    };
    for (const auto& [id, t] : texts) EXPECT_EQ(text(id), t) << id;
}

// A new order starts from nothing, whatever the last delivery left in the order cells.
TEST_F(OrderDialog, OpeningShowsAnEmptyOrderThatCostsTheFee) {
    set_order({250, 3, 4, 2, 1, 600});
    // An unusual stock of powder shows that the column is read from the player's row; the other
    // stocks are those of the fresh game.
    state::set_cur(state::kPowder, 123);
    dialogs::OpenOrderDialog();
    ASSERT_TRUE(game.open.order);
    EXPECT_FALSE(ui.window_enabled(ui::kMainWindow));
    // Opening clears the cells themselves and not only the texts. Columns 20 to 25 are the same
    // six that set_order wrote.
    for (int k = 0; k < 6; ++k) EXPECT_EQ(read_text(1, 20 + k), "0") << k;
    const std::vector<std::string> stocks = {"123", "10", "10", "5", "1", "1000"};
    const std::vector<std::string> prices = {"11", "32", "53", "154", "405", "6"};
    const std::vector<std::string> ordered = {"0 / 106", "0 / 8", "0 / 9",
                                              "0 / 3",   "0 / 4", "0 / 49"};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(text(order_controls::stock(k + 1)), stocks[k]) << k;
        EXPECT_EQ(text(order_controls::price(k + 1)), prices[k]) << k;
        EXPECT_EQ(text(order_controls::cost(k + 1)), "0") << k;
        EXPECT_EQ(text(order_controls::ordered(k + 1)), ordered[k]) << k;
        const headless::Control& bar = ui.windows.at(kWin).controls.at(order_controls::bar(k + 1));
        EXPECT_EQ(bar.low, 0);
        // The bar's upper end is the largest quantity of the round, so the thumb cannot be drawn
        // past what may be ordered.
        EXPECT_EQ(bar.high, game.market.largest[k + 1]);
        EXPECT_EQ(bar.pos, 0);
    }
    // Nothing is ordered yet and the fee is already counted: 5000 - 1000 = 4000.
    EXPECT_EQ(game.order_total, 1000);
    EXPECT_EQ(text(order_controls::kCapitalLeft), "4000");
}

TEST_F(OrderDialog, ARunningOrderRefusesASecond) {
    // Days left until a delivery are what marks an order as running. The refusal comes before the
    // cells are cleared; otherwise the goods under way, 250 powder and 600 fuel here, would be
    // lost.
    state::set_cur(state::kDeliveryDays, 2);
    set_order({250, 3, 4, 2, 1, 600});
    dialogs::OpenOrderDialog();
    EXPECT_FALSE(game.open.order);
    EXPECT_FALSE(ui.window_exists(kWin));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Sie haben schon eine Bestellung laufen. Sie müssen warten!");
    EXPECT_EQ(ui.boxes[0].buttons, "das dauert");
    EXPECT_EQ(ui.boxes[0].symbol, 1);
    EXPECT_EQ(read_text(1, state::kOrderedPowder), "250");
    EXPECT_EQ(read_text(1, state::kOrderedFuel), "600");
}

// Presses on the real scroll bars, at their first and last pixels: one step each, never
// beyond the round's largest quantity, and every text follows.
TEST_F(OrderDialog, ScrollBarsComposeTheOrder) {
    // The cases build on one another, so their order matters. A press in the trough moves by 5 and
    // one on an arrow by 1, both held between 0 and the largest quantity. Three mines cost 3 * 154
    // = 462 and leave 5000 - 1000 - 462 = 3538; one step back leaves 3692. The 49 fuel add 294,
    // which brings the rest to 3398.
    dialogs::OpenOrderDialog();
    const struct {
        int id, kind, dx, thumb;
        const char* ordered;
        const char* line;
        const char* rest;
    } cases[] = {
        {order_controls::bar(4), ui::kPageRight, 79, 0, "3 / 3", "462",
         "3538"},  // trough: 3, not 5
        {order_controls::bar(4), ui::kPageRight, 60, 0, "3 / 3", "462",
         "3538"},  // already at the largest
        {order_controls::bar(4), ui::kLineLeft, 0, 0, "2 / 3", "308", "3692"},   // left arrow
        {order_controls::bar(2), ui::kLineRight, 79, 0, "1 / 8", "32", "3660"},  // right arrow
        {order_controls::bar(2), ui::kPageLeft, 10, 0, "0 / 8", "0",
         "3692"},  // left trough below 0 stays 0
        {order_controls::bar(2), ui::kLineLeft, 0, 0, "0 / 8", "0", "3692"},  // left arrow at 0
        {order_controls::bar(6), ui::kThumbHorizontal, 40, 30, "30 / 49", "180",
         "3512"},  // thumb released
        {order_controls::bar(6), ui::kThumbHorizontal, 40, 70, "49 / 49", "294",
         "3398"},  // released beyond: the largest
        {order_controls::bar(1), ui::kLineDown, 40, 0, "0 / 106", "0",
         "3398"},  // a kind that steps nothing
    };
    for (const auto& c : cases) {
        press_scroll_bar(c.id, c.kind, c.dx, c.thumb);
        // Turns the control's id back into the number of the good. The order cell of good k is
        // column 19 + k, so powder as good 1 is in column 20.
        const int k = c.id - order_controls::bar(0);
        EXPECT_EQ(text(order_controls::ordered(k)), c.ordered) << c.id << " kind " << c.kind;
        EXPECT_EQ(text(order_controls::cost(k)), c.line) << c.id << " kind " << c.kind;
        EXPECT_EQ(text(order_controls::kCapitalLeft), c.rest) << c.id << " kind " << c.kind;
        EXPECT_EQ(ui.scroll_pos(kWin, c.id), cur(19 + k)) << c.id;
    }
    // The fee of 1000, two mines for 308 and 49 fuel for 294.
    EXPECT_EQ(game.order_total, 1602);
}

// Covers both sides of the limit: an order that costs exactly the capital is accepted and leaves
// 0, one DM less is refused. The dearest order costs 1166 + 256 + 477 + 462 + 1620 + 294 = 4275,
// with the fee 5275, which shows as -275. A refusal takes nothing from the capital, though the
// dialog shows the negative rest.
TEST_F(OrderDialog, PayingTheOrder) {
    const struct {
        const char* what;
        double capital;
        std::vector<double> order;
        bool accepted;
        const char* capital_after;
        const char* rest_shown;
    } cases[] = {
        {"nothing costs the fee", 5000, {0, 0, 0, 0, 0, 0}, true, "4000", "4000"},
        {"the fee is too much", 999, {0, 0, 0, 0, 0, 0}, false, "999", "-1"},
        {"all the capital", 1000 + 11 * 2 + 405, {2, 0, 0, 0, 1, 0}, true, "0", "0"},
        {"one DM short", 1000 + 11 * 2 + 405 - 1, {2, 0, 0, 0, 1, 0}, false, "1426", "-1"},
        {"far too much", 5000, {106, 8, 9, 3, 4, 49}, false, "5000", "-275"},
    };
    for (const auto& c : cases) {
        SetUp();
        // With the tank at home the delivery takes the shortest time, so the accepted cases can
        // all expect one day.
        place_tank(1, cur(state::kHomeX), cur(state::kHomeY));
        state::set_cur(state::kCapital, c.capital);
        dialogs::OpenOrderDialog();
        // Must come after opening, which would set the cells back to 0. The refresh then brings
        // the total and the texts in line with the cells.
        set_order(c.order);
        dialogs::RefreshOrderDialog();
        EXPECT_EQ(text(order_controls::kCapitalLeft), c.rest_shown) << c.what;
        // Emptied so that the single box expected below can only come from the button.
        ui.boxes.clear();
        press_button(order_controls::kPlace);
        EXPECT_EQ(read_text(1, state::kCapital), c.capital_after) << c.what;
        ASSERT_EQ(ui.boxes.size(), 1u) << c.what;
        EXPECT_EQ(ui.boxes[0].text, c.accepted
                                        ? "Ihre Bestellung wird bearbeitet.|1 Tage Lieferzeit."
                                        : "Sie haben nicht soviel Kapital!")
            << c.what;
        EXPECT_EQ(ui.boxes[0].buttons, "Ok");
        EXPECT_EQ(ui.boxes[0].symbol, 1);
        EXPECT_EQ(cur(state::kDeliveryDays), c.accepted ? 1 : 0) << c.what;
        // A refused order leaves the dialog open to lower the quantities.
        EXPECT_EQ(game.open.order, !c.accepted) << c.what;
        EXPECT_EQ(ui.window_exists(kWin), !c.accepted) << c.what;
        EXPECT_EQ(ui.window_enabled(ui::kMainWindow), c.accepted) << c.what;
        // The ordered quantities stay in the row in both cases: after acceptance they wait for
        // delivery, after refusal they can still be changed.
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(cur(20 + k), c.order[k]) << c.what << " good " << k + 1;
    }
}

// One day for every 160 map units between the tank's centre and home, at least one.
TEST_F(OrderDialog, TheDeliveryTimeGrowsWithTheDistanceFromHome) {
    // The tank's centre lies 8 to the right of and 8 below its cell position. From (0, 0) to a
    // home at (327, 8) that makes 327 - 8 = 319, and 319 / 160 rounds down to 1; one unit further
    // gives 320 and 2 days. At home the distance of about 11 would give 0, which is raised to 1.
    const struct {
        double tank_x, tank_y, home_x, home_y;
        const char* days;
    } cases[] = {
        {400, 400, 400, 400, "1"},  // 11 at home
        {0, 0, 327, 8, "1"},        // 319
        {0, 0, 328, 8, "2"},        // 320
        {648, 0, 336, 8, "2"},      // 320 with home to the left
        {1192, 792, 0, 0, "9"},     // 1442, across the whole map
        {1180, 780, 0, 0, "8"},     // 1425
    };
    for (const auto& c : cases) {
        SetUp();
        place_tank(1, c.tank_x, c.tank_y);
        state::set_cur(state::kHomeX, c.home_x);
        state::set_cur(state::kHomeY, c.home_y);
        dialogs::OpenOrderDialog();
        ui.boxes.clear();
        press_button(order_controls::kPlace);
        EXPECT_EQ(read_text(1, state::kDeliveryDays), c.days) << c.tank_x << "," << c.home_x;
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].text,
                  std::string("Ihre Bestellung wird bearbeitet.|") + c.days + " Tage Lieferzeit.");
    }
    // Called directly with a home at x 1767 and 1768, farther away than any case above. Distances
    // of 1759 and 1760 give 10 and 11 days, so the time is not capped at the 9 days that crossing
    // the map takes.
    EXPECT_EQ(dialogs::delivery_days(0, 0, 8 + 11 * 160 - 1, 8), 10);
    EXPECT_EQ(dialogs::delivery_days(0, 0, 8 + 11 * 160, 8), 11);
}

// Composes 5 powder and 1 of good 5 before cancelling. The cells already hold these quantities
// while the dialog is open, so cancelling has to put them back to 0; the capital is untouched
// because it is only charged when the order is placed.
TEST_F(OrderDialog, CancelLeavesEverythingAsItWas) {
    dialogs::OpenOrderDialog();
    press_scroll_bar(order_controls::bar(1), ui::kPageRight, 79);
    press_scroll_bar(order_controls::bar(5), ui::kLineRight, 79);
    EXPECT_EQ(read_text(1, state::kOrderedPowder), "5");
    // Drops the drawing done while composing, so the copy of the whole client area found below
    // belongs to closing the dialog.
    ui.clear_ops();
    press_button(order_controls::kCancel);
    EXPECT_FALSE(game.open.order);
    EXPECT_FALSE(ui.window_exists(kWin));
    EXPECT_TRUE(ui.window_enabled(ui::kMainWindow));
    EXPECT_TRUE(copied_on_ui({0, 0, 1000, 700}));
    for (int k = 0; k < 6; ++k) EXPECT_EQ(read_text(1, 20 + k), "0") << k;
    EXPECT_EQ(read_text(1, state::kCapital), "5000");
    EXPECT_EQ(cur(state::kDeliveryDays), 0);
    EXPECT_TRUE(ui.boxes.empty());
}

// The market holds for the whole round: both players see the same offer.
TEST_F(OrderDialog, PlayersOfOneRoundSeeTheSameMarket) {
    // One list for each player, first the six prices and then the six texts of quantity and limit.
    // Both orders start at 0, so the second group can only differ in the largest quantities.
    std::vector<std::string> seen[2];
    for (int p = 1; p <= 2; ++p) {
        game.players.current = p;
        dialogs::OpenOrderDialog();
        for (int k = 1; k <= 6; ++k) seen[p - 1].push_back(text(order_controls::price(k)));
        for (int k = 1; k <= 6; ++k) seen[p - 1].push_back(text(order_controls::ordered(k)));
        // Closes the dialog before the turn passes on, so the second player opens his own from the
        // start.
        press_button(order_controls::kCancel);
    }
    EXPECT_EQ(seen[0], seen[1]);
}

}  // namespace
