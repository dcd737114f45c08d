// The Qt platform under the offscreen display: windows, dialog controls by id, scroll-bar
// steps, message-box answers, pixels of the off-screen picture and the media commands.
#include <gtest/gtest.h>

#include <QApplication>
#include <QAudioDevice>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMediaDevices>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/qt/qt_services.h"

namespace {

using ui::Color;
using ui::EventRecord;

// The tests use kDialog + 1 as the id of a window that was not created, so just this one dialog id
// may be in use in a test.
constexpr int kDialog = ui::kFirstDialogWindow;
constexpr Color kWhite{255, 255, 255};

// GoogleTest builds a new fixture object for each test, so each test starts with its own
// QtServices: no windows, pictures or waiting records come over from the test before.
class QtPlatform : public ::testing::Test {
  protected:
    // Every game event waiting now.
    std::vector<EventRecord> drain() {
        // Calls next_event until it answers false. Qt's own pending events have to be delivered on
        // the way, because tests call drain() straight after a posted update() and expect the
        // resulting record here. Calling it and dropping the result clears what earlier steps
        // caused.
        std::vector<EventRecord> out;
        EventRecord e;
        while (qt.next_event(e)) out.push_back(e);
        return out;
    }

    static std::vector<EventRecord> of_kinds(const std::vector<EventRecord>& all,
                                             std::function<bool(int)> wanted) {
        // Keeps the order of the records, so index 0 is the earliest of the wanted kind. Tests use
        // this where a step may also cause records they don't care about; where nothing else may
        // come, they check the whole drain() instead.
        std::vector<EventRecord> out;
        std::copy_if(all.begin(), all.end(), std::back_inserter(out),
                     [&](const EventRecord& e) { return wanted(e.kind); });
        return out;
    }

    // A shown dialog with a horizontal scroll bar 401 of range 0 to 100 at 50.
    QScrollBar* dialog_scroll_bar() {
        qt.create_dialog(kDialog, "Probe", {50, 50, 300, 120}, "Times New Roman", 13);
        qt.add_control(kDialog, ui::ControlClass::ScrollBar, "", 401, ui::kStyleTabStop,
                       {20, 40, 200, 17});
        // The range comes before the position because a Qt scroll bar clamps its value to the
        // range it has at that moment.
        qt.set_scroll_range(kDialog, 401, 0, 100);
        qt.set_scroll_pos(kDialog, 401, 50);
        qt.show_dialog(kDialog);
        // Throws away what creating and showing the dialog caused, so the first record a test sees
        // comes from its own input.
        drain();
        // The result is nullptr if control 401 is not a QScrollBar, which is why some callers
        // assert on it before they use it.
        return qobject_cast<QScrollBar*>(qt.control_widget(kDialog, 401));
    }

    qtplatform::QtServices qt;
};

// The message box on screen, nullptr when there is none.
QMessageBox* shown_box() {
    // A message box is a window of its own, so it is found among the top-level widgets. The
    // visibility check skips a box that exists but is not yet shown or already hidden.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) return box;
    return nullptr;
}

// Runs `act` on the message box as soon as it is on screen.
void when_box_shown(std::function<void(QMessageBox*)> act) {
    // message_box() returns only with the answer, so the caller can't touch the box after calling
    // it. Call this helper first: the timer then fires inside the box's own event loop. Whatever
    // `act` captures by reference must live until message_box() returns.
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (QMessageBox* box = shown_box()) {
            // Stopped before `act` runs, because `act` may process events itself and a second
            // timeout would then answer the box twice.
            timer->stop();
            // The timer has no parent, so it has to delete itself. deleteLater puts that off until
            // its own timeout handler has returned.
            timer->deleteLater();
            act(box);
        }
    });
    timer->start();
}

// Compares the whole label exactly, spaces included, and gives nullptr when no button matches.
QPushButton* button_labelled(QMessageBox* box, const QString& label) {
    for (QAbstractButton* b : box->buttons())
        if (b->text() == label) return qobject_cast<QPushButton*>(b);
    return nullptr;
}

TEST_F(QtPlatform, MessageBoxAnswersTheNumberOfTheClickedButtonInTheGamesOrder) {
    const QStringList labels{"Eins", "Zwei", "Drei", "Vier"};
    // Answers count from 1 in the order of the label string: a click on "Drei" gives 3. Clicking
    // all four in turn shows that the answer follows the click and not the default, which is 3
    // throughout.
    for (int k = 1; k <= 4; ++k) {
        QString text, title;
        QStringList shown_order;
        // The strings are filled by reference while the box is up, as the box can't be asked once
        // message_box() has returned.
        when_box_shown([&, k](QMessageBox* box) {
            text = box->text();
            title = box->windowTitle();
            auto buttons = box->buttons();
            // Sorted by their place on the screen, because a Qt button box may arrange its buttons
            // by platform habits and buttons() need not list them from left to right.
            std::sort(buttons.begin(), buttons.end(), [](QAbstractButton* a, QAbstractButton* b) {
                return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
            });
            for (QAbstractButton* b : buttons) shown_order << b->text();
            // The list counts from 0 and the answers from 1, hence k - 1.
            button_labelled(box, labels[k - 1])->click();
        });
        EXPECT_EQ(qt.message_box(2, "Erste Zeile|zweite Zeile", 3, "Eins|Zwei|Drei|Vier"), k);
        // The bar character breaks lines in the text, just as it separates the labels in the last
        // argument.
        EXPECT_EQ(text, "Erste Zeile\nzweite Zeile");
        EXPECT_EQ(title, "Brontal");
        EXPECT_EQ(shown_order, labels);
    }
}

TEST_F(QtPlatform, MessageBoxClosedWithEscapeAnswersTheDefaultButton) {
    when_box_shown([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
    // The default is the middle one of three, so an answer that simply took the first or the last
    // button would be noticed.
    EXPECT_EQ(qt.message_box(1, "Weg?", 2, "Ja|Nein|Vielleicht"), 2);
}

// Disabled radio buttons and texts stay readable on each of the game's dialog backgrounds:
// their strongest pixel stands out from the background by a contrast of at least 3.
TEST_F(QtPlatform, DisabledTextsCanBeReadOnEveryDialogBackground) {
    // Relative luminance as the web accessibility guidelines define it: each channel is made
    // linear and then weighted, giving 0 for black and 1 for white. The grey of 192 comes to about
    // 0.527.
    auto luminance = [](QRgb c) {
        auto channel = [](int v) {
            const double s = v / 255.0;
            return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
    };
    // No single text colour fits them all. On grey 192 white text reaches only 1.05 / 0.577 = 1.8,
    // so the text must be dark there, while on the dark red (192, 0, 0) white reaches about 6.5
    // and black just 3.2.
    const Color backgrounds[] = {{192, 192, 192}, {192, 0, 0}, {0, 192, 0},
                                 {255, 255, 192}, {255, 0, 0}, {255, 255, 255}};
    for (const Color& bg : backgrounds) {
        SCOPED_TRACE(testing::Message() << bg.r << "," << bg.g << "," << bg.b);
        qt.create_dialog(kDialog, "Probe", {50, 50, 300, 120}, "Times New Roman", 13);
        qt.add_control(kDialog, ui::ControlClass::Button, "Netzwerk - Modus", 351,
                       ui::kStyleRadio | ui::kStyleGroup, {20, 20, 220, 20});
        qt.add_control(kDialog, ui::ControlClass::Static, "Panzerführer", 111, 0,
                       {20, 60, 220, 20});
        qt.enable_control(kDialog, 351, false);
        qt.enable_control(kDialog, 111, false);
        qt.show_dialog(kDialog);
        // The background is set after the controls were added, disabled and shown, so the text
        // colour has to follow a change of background on a dialog already on screen.
        qt.set_background(kDialog, bg);
        // grab() renders the dialog with its children into an image of its own, so nothing on the
        // screen can cover the text. The control geometry below is used directly as image
        // coordinates, which needs one image pixel per widget pixel.
        const QImage shot = qt.window_widget(kDialog)->grab().toImage();
        const double lb = luminance(qRgb(bg.r, bg.g, bg.b));
        for (int id : {351, 111}) {
            const QRect r = qt.control_widget(kDialog, id)->geometry();
            // The outline of the radio indicator could reach the contrast by itself and let an
            // unreadable label pass, so the first 20 pixels of the radio button are not looked at.
            const int text_left = id == 351 ? r.left() + 20 : r.left();  // past the indicator
            // 1 is the contrast of the background with itself, the result if no text is drawn at
            // all. Text edges are blended with the background, so the strongest pixel stands for
            // the true text colour.
            double best = 1;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = text_left; x <= r.right(); ++x) {
                    const double l = luminance(shot.pixel(x, y));
                    // The lighter of the two goes on top, so light and dark text are measured
                    // alike. On grey 192 a dark pixel needs a luminance of at most 0.577 / 3 -
                    // 0.05, about 0.142, to reach 3.
                    best = std::max(best, (std::max(l, lb) + 0.05) / (std::min(l, lb) + 0.05));
                }
            EXPECT_GE(best, 3.0) << "control " << id;
        }
        // Closing frees the window id, as the next pass creates a dialog with the same one.
        qt.close_window(kDialog);
    }
}

TEST_F(QtPlatform, DialogControlsAreWrittenAndReadById) {
    using ui::ControlClass;
    qt.create_dialog(kDialog, "Probe", {40, 40, 300, 200}, "Times New Roman", 13);
    qt.add_control(kDialog, ControlClass::Static, "Menge", 100, 0, {10, 10, 100, 20});
    qt.add_control(kDialog, ControlClass::Edit, "", 201, ui::kStyleTabStop | ui::kStyleBorder,
                   {10, 35, 100, 20});
    // kStyleGroup opens a group and later buttons without it join: 351 and 352 are one group, and
    // 353 opens the next. The click further down depends on this split.
    qt.add_control(kDialog, ControlClass::Button, "gelb", 351,
                   ui::kStyleGroup | ui::kStyleRadio | ui::kStyleTabStop, {10, 60, 80, 20});
    qt.add_control(kDialog, ControlClass::Button, "blau", 352, ui::kStyleRadio, {10, 80, 80, 20});
    qt.add_control(kDialog, ControlClass::Button, "Modus", 353, ui::kStyleGroup | ui::kStyleRadio,
                   {10, 100, 80, 20});
    qt.add_control(kDialog, ControlClass::ScrollBar, "", 401, 0, {10, 130, 200, 17});
    qt.show_dialog(kDialog);

    qt.set_control_text(kDialog, 100, "Höhe: 12m");
    qt.set_control_text(kDialog, 201, "Panzer 1");
    EXPECT_EQ(qt.control_text(kDialog, 100), "Höhe: 12m");
    EXPECT_EQ(qt.control_text(kDialog, 201), "Panzer 1");
    EXPECT_EQ(qt.control_text(kDialog, 351), "gelb");
    // An unknown control or window is not an error: texts come back empty, checks and scroll
    // positions as 0.
    EXPECT_EQ(qt.control_text(kDialog, 999), "");
    EXPECT_EQ(qt.control_text(kDialog + 1, 100), "");
    EXPECT_EQ(qt.check(kDialog, 999), 0);
    EXPECT_EQ(qt.scroll_pos(kDialog, 999), 0);
    // Button 351 is a tab stop too but was added after the edit field, so the order of adding
    // decides; the static text 100 before them is no tab stop.
    EXPECT_EQ(qt.window_widget(kDialog)->focusWidget(), qt.control_widget(kDialog, 201))
        << "the first tab stop has the focus";

    // Setting a radio button leaves the others alone; a click switches off its group only.
    qt.set_check(kDialog, 351, 1);
    qt.set_check(kDialog, 352, 1);
    qt.set_check(kDialog, 353, 1);
    // A sum of 3 means that all three are on at once, including both of one group. Qt's automatic
    // exclusion of radio buttons must therefore not act on set_check.
    EXPECT_EQ(qt.check(kDialog, 351) + qt.check(kDialog, 352) + qt.check(kDialog, 353), 3);
    qt.set_check(kDialog, 352, 0);
    EXPECT_EQ(qt.check(kDialog, 352), 0);
    // Clears the records so far, so that the count below covers the mouse click alone.
    drain();
    QTest::mouseClick(qt.control_widget(kDialog, 352), Qt::LeftButton);
    EXPECT_EQ(qt.check(kDialog, 351), 0);
    EXPECT_EQ(qt.check(kDialog, 352), 1);
    EXPECT_EQ(qt.check(kDialog, 353), 1) << "another group";
    auto clicks = of_kinds(drain(), [](int k) { return k == ui::kControl; });
    // The click also switched 351 off, but that change must not be reported as a second control
    // event.
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].window, kDialog);
    EXPECT_EQ(clicks[0].control_id, 352);

    qt.set_scroll_range(kDialog, 401, 1, 50);
    qt.set_scroll_pos(kDialog, 401, 48);
    EXPECT_EQ(qt.scroll_pos(kDialog, 401), 48);
    auto* bar = qobject_cast<QScrollBar*>(qt.control_widget(kDialog, 401));
    // Asks the Qt widget itself, to show that the range reached the bar and isn't merely stored
    // beside it.
    EXPECT_EQ(bar->minimum(), 1);
    EXPECT_EQ(bar->maximum(), 50);

    // The window under a screen point names the control there.
    const ui::Size origin = qt.client_origin(kDialog);
    // client_origin gives the screen position of the client area, with w as x and h as y. The bar
    // starts at (10, 130), so (15, 135) lies 5 pixels inside it.
    ui::WindowAt at = qt.window_at(origin.w + 15, origin.h + 135);
    EXPECT_EQ(at.window, kDialog);
    EXPECT_EQ(at.control_id, 401);
}

// One press on a dialog scroll bar and what it must cause. On a bar 200 long, 0.02 is pixel 4 and
// 0.98 pixel 196, both on the arrows; 0.25 and 0.75 are 50 and 150, on either side of a thumb in
// the middle.
struct PressCase {
    const char* name;
    double where;  // fraction of the bar's length
    int kind;
    int step;  // change of the bar's value
};

// However long the button is held (Qt repeats after half a second), one press is one record
// with the kind of its scroll action, reported when the button goes up.
TEST_F(QtPlatform, DialogScrollBarPressGivesOneRecordHoweverLongItIsHeld) {
    // A trough press has its own kind but moves the value by just 1, like an arrow, and not by
    // Qt's page step.
    const PressCase cases[] = {{"left arrow", 0.02, ui::kLineLeft, -1},
                               {"right arrow", 0.98, ui::kLineRight, +1},
                               {"left trough", 0.25, ui::kPageLeft, -1},
                               {"right trough", 0.75, ui::kPageRight, +1}};
    QScrollBar* bar = dialog_scroll_bar();
    ASSERT_NE(bar, nullptr);
    for (const PressCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before moved the bar by one. Setting the position from the program must not
        // make a record, or the check for silence during the press would fail.
        qt.set_scroll_pos(kDialog, 401, 50);
        const QPoint at(int(bar->width() * c.where), bar->height() / 2);
        QTest::mousePress(bar, Qt::LeftButton, {}, at);
        // Long enough to pass the repeat delay. A repeating bar would show up as records before
        // the release or as a value more than one step away from 50.
        QTest::qWait(700);
        EXPECT_TRUE(drain().empty()) << "nothing before the button is up";
        QTest::mouseRelease(bar, Qt::LeftButton, {}, at);
        auto records = drain();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].kind, c.kind);
        // The record comes at the release but describes the press: its message is the button going
        // down and its point the place of the press on the screen.
        EXPECT_EQ(records[0].message, ui::kLeftButtonDown);
        EXPECT_EQ(records[0].window, kDialog);
        EXPECT_EQ(records[0].control_id, 401);
        EXPECT_EQ(QPoint(records[0].point_x, records[0].point_y), bar->mapToGlobal(at));
        EXPECT_EQ(qt.scroll_pos(kDialog, 401), 50 + c.step);
        // The game finds the bar under the press's point.
        ui::WindowAt under = qt.window_at(records[0].point_x, records[0].point_y);
        EXPECT_EQ(under.window, kDialog);
        EXPECT_EQ(under.control_id, 401);
    }
}

// Through the window, as the window system delivers it: Qt turns the second press into a
// double click.
TEST_F(QtPlatform, DoubleClickOnAScrollBarArrowStepsOncePerPress) {
    QScrollBar* bar = dialog_scroll_bar();
    QWindow* window = qt.window_widget(kDialog)->windowHandle();
    ASSERT_NE(window, nullptr);
    // The events go to the native window, so the point has to be in window coordinates. It lies 3
    // pixels from the right end of the bar, on the right arrow.
    const QPoint at = window->mapFromGlobal(bar->mapToGlobal(QPoint(bar->width() - 3, 8)));
    QTest::mouseDClick(window, Qt::LeftButton, {}, at);
    auto records = drain();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].kind, ui::kLineRight);
    EXPECT_EQ(records[1].kind, ui::kLineRight);
    // From 50, two presses of one step each give 52. A double click that was lost or counted as a
    // single press would leave 51.
    EXPECT_EQ(qt.scroll_pos(kDialog, 401), 52);
}

// The style would jump the thumb to a middle click while the game's value stays: only the left
// button works a scroll bar, and another button pressed meanwhile leaves its press alone.
TEST_F(QtPlatform, OtherButtonsOnADialogScrollBarDoNothing) {
    QScrollBar* bar = dialog_scroll_bar();
    QWindow* window = qt.window_widget(kDialog)->windowHandle();
    ASSERT_NE(window, nullptr);
    // The five places are the left arrow, the left trough, the thumb, the right trough and the
    // right arrow, so every part of the bar gets both buttons.
    for (double where : {0.02, 0.25, 0.5, 0.75, 0.98}) {
        SCOPED_TRACE(where);
        const QPoint at = window->mapFromGlobal(
            bar->mapToGlobal(QPoint(int(bar->width() * where), bar->height() / 2)));
        for (Qt::MouseButton b : {Qt::MiddleButton, Qt::RightButton}) {
            QTest::mouseClick(window, b, {}, at);
            QTest::mouseDClick(window, b, {}, at);
        }
        EXPECT_EQ(bar->value(), 50);
        // Qt keeps the drawn thumb position apart from the value, and the two can differ during a
        // drag, so both are checked.
        EXPECT_EQ(bar->sliderPosition(), 50) << "the thumb stays where the value is";
        EXPECT_FALSE(bar->isSliderDown());
        EXPECT_TRUE(drain().empty());
    }
    const QPoint trough(bar->width() * 3 / 4, bar->height() / 2);
    QTest::mousePress(bar, Qt::LeftButton, {}, trough);
    // The middle button goes down and up while the left one is held. Its release must neither end
    // the left press nor add a step: one page record and a value of 51 remain.
    QTest::mousePress(bar, Qt::MiddleButton, {}, trough, 10);
    QTest::mouseRelease(bar, Qt::MiddleButton, {}, trough, 10);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, trough, 10);
    auto records = drain();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].kind, ui::kPageRight);
    EXPECT_EQ(bar->value(), 51);
}

TEST_F(QtPlatform, DraggingTheThumbGivesOneRecordWithTheReleasedPosition) {
    QScrollBar* bar = dialog_scroll_bar();
    // With the value at 50 in a range of 0 to 100 the thumb sits in the middle, so this point
    // grabs it and not the trough.
    const QPoint thumb(bar->width() / 2, bar->height() / 2);
    const QPoint to(bar->width() * 3 / 4, bar->height() / 2);
    QTest::mousePress(bar, Qt::LeftButton, {}, thumb);
    // A stop halfway gives the bar an intermediate position, which must not become a record of its
    // own.
    QTest::mouseMove(bar, (thumb + to) / 2);
    QTest::mouseMove(bar, to);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, to);
    auto records = drain();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].kind, ui::kThumbHorizontal);
    // Just a lower bound, since the exact value depends on how long the style draws the arrows and
    // the thumb. The next check ties the reported value to the one the bar really has.
    EXPECT_GT(records[0].scroll_pos, 60);
    EXPECT_EQ(records[0].scroll_pos, qt.scroll_pos(kDialog, 401));
}

// A wheel turn or a key on a scroll bar.
void wheel(QWidget* to, QPoint turn, bool inverted = false) {
    const QPointF at(to->width() / 2.0, to->height() / 2.0);
    // The turn goes in as the angle delta, where 120 is one notch of a common wheel; the pixel
    // delta stays empty. sendEvent delivers at once, so the handler has finished when wheel()
    // returns.
    QWheelEvent e(at, to->mapToGlobal(at), QPoint(), turn, Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, inverted);
    QApplication::sendEvent(to, &e);
}
void key(QWidget* to, Qt::Key k, Qt::KeyboardModifiers mods = {}, bool repeat = false) {
    // Only the press is sent, without a release. `repeat` marks it as the automatic repeat that Qt
    // reports for a key held down.
    QKeyEvent e(QEvent::KeyPress, k, mods, QString(), repeat);
    QApplication::sendEvent(to, &e);
}

// Each wheel notch and each arrow key steps as an arrow press, Page Up and Page Down as a
// trough press: one record each, as a press without a mouse button in the middle of the bar.
// The bar itself waits for the game to set it; a held key gives nothing more.
TEST_F(QtPlatform, TheWheelAndKeysOnADialogScrollBarStepOncePerNotchOrKey) {
    QScrollBar* bar = dialog_scroll_bar();
    ASSERT_NE(bar, nullptr);
    bar->setFocus();
    // The rows run in order on one bar and are not independent: an unfinished part of a notch
    // carries over to the next row. An empty list of kinds means the input must give no record at
    // all.
    const struct {
        const char* name;
        std::function<void()> act;
        std::vector<int> kinds;
    } cases[] = {
        {"notch down",
         [&] {
             wheel(bar, {0, -120});
         },
         {ui::kLineRight}},
        {"notch up",
         [&] {
             wheel(bar, {0, 120});
         },
         {ui::kLineLeft}},
        {"notch right",
         [&] {
             wheel(bar, {-120, 0});
         },
         {ui::kLineRight}},
        {"three notches down at once",
         [&] {
             wheel(bar, {0, -360});
         },
         {ui::kLineRight, ui::kLineRight, ui::kLineRight}},
        {"two half notches up",
         [&] {
             // 60 + 60 makes the 120 of one notch, so the two events together give one step.
             wheel(bar, {0, 60}), wheel(bar, {0, 60});
         },
         {ui::kLineLeft}},
        {"a third of a notch",
         [&] {
             // 40 of 120 is too little for a step but has to be remembered for the next row.
             wheel(bar, {0, -40});
         },
         {}},
        {"the rest of that notch",
         [&] {
             // Together with the 40 left from the row before, this makes 120 and so exactly one
             // step. A bar that dropped the remainder would give none.
             wheel(bar, {0, -80});
         },
         {ui::kLineRight}},
        {"notch down, inverted",
         [&] {
             // The inverted flag swaps the direction: the same -120 that stepped right above now
             // steps left.
             wheel(bar, {0, -120}, true);
         },
         {ui::kLineLeft}},
        {"right", [&] { key(bar, Qt::Key_Right); }, {ui::kLineRight}},
        {"down", [&] { key(bar, Qt::Key_Down); }, {ui::kLineRight}},
        {"left", [&] { key(bar, Qt::Key_Left); }, {ui::kLineLeft}},
        {"up", [&] { key(bar, Qt::Key_Up); }, {ui::kLineLeft}},
        {"page down", [&] { key(bar, Qt::Key_PageDown); }, {ui::kPageRight}},
        {"page up", [&] { key(bar, Qt::Key_PageUp); }, {ui::kPageLeft}},
        {"right held", [&] { key(bar, Qt::Key_Right, {}, true); }, {}},
        {"page down held", [&] { key(bar, Qt::Key_PageDown, {}, true); }, {}},
        {"control right", [&] { key(bar, Qt::Key_Right, Qt::ControlModifier); }, {}},
        {"home", [&] { key(bar, Qt::Key_Home); }, {}},
        {"a", [&] { key(bar, Qt::Key_A); }, {}},
    };
    const QPoint middle = bar->mapToGlobal(bar->rect().center());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        const auto records = drain();
        std::vector<int> kinds;
        for (const EventRecord& r : records) {
            kinds.push_back(r.kind);
            // No mouse button takes part, so the message is 0, where a press on the bar carries
            // kLeftButtonDown.
            EXPECT_EQ(r.message, 0);
            EXPECT_EQ(r.window, kDialog);
            EXPECT_EQ(r.control_id, 401);
            EXPECT_EQ(QPoint(r.point_x, r.point_y), middle);
        }
        EXPECT_EQ(kinds, c.kinds);
        // Unlike a mouse press, which leaves the bar one step further, the wheel and the keys just
        // ask for the step. The value is therefore still 50 after each row.
        EXPECT_EQ(qt.scroll_pos(kDialog, 401), 50);
    }
}

class QtMainWindow : public QtPlatform {
  protected:
    // Opening the window may cause records of its own, such as a paint or a size. They are dropped
    // here so that the tests start with nothing waiting.
    void SetUp() override {
        qt.open_window(ui::kMainWindow, ui::WindowStyle::Main, "Brontal Version 1.02",
                       {0, 0, 630, 400});
        drain();
    }
    // Finds the widget by its place on the screen, 5 pixels inside the client area. This works
    // only while no other window covers that corner, so tests that open more windows must keep
    // them away from it or call this first.
    QWidget* canvas() {
        const ui::Size o = qt.client_origin(ui::kMainWindow);
        return QApplication::widgetAt(o.w + 5, o.h + 5);
    }
    QScrollBar* bar(Qt::Orientation o) {
        // The search goes through all levels of children; nullptr means there is no bar of that
        // direction.
        for (QScrollBar* b : qt.window_widget(ui::kMainWindow)->findChildren<QScrollBar*>())
            if (b->orientation() == o) return b;
        return nullptr;
    }
};

TEST_F(QtMainWindow, HasItsTitleACanvasAndTwoScrollBars) {
    EXPECT_EQ(qt.window_widget(ui::kMainWindow)->windowTitle(), "Brontal Version 1.02");
    const int extent = bar(Qt::Vertical)->width();
    const ui::Size client = qt.client_size(ui::kMainWindow);
    // The client area is the opened size less the bars: with bars 17 wide, 630 by 400 leaves 613
    // by 383.
    EXPECT_EQ(client.w, 630 - extent);
    EXPECT_EQ(client.h, 400 - extent);
    EXPECT_EQ(bar(Qt::Horizontal)->height(), extent);
    qt.set_main_scroll_range(true, 0, 3);
    // The first argument picks the bar, true for the vertical one. The horizontal bar must stay at
    // 0 when the vertical one moves.
    qt.set_main_scroll_pos(true, 2);
    EXPECT_EQ(qt.main_scroll_pos(true), 2);
    EXPECT_EQ(qt.main_scroll_pos(false), 0);
}

TEST_F(QtMainWindow, SystemPaintIsAnEventButTheGamesOwnCopyIsNot) {
    qt.set_draw_target(ui::kMainWindow);
    qt.fill_rect(0, 0, 20, 20, {255, 0, 0}, {255, 0, 0});  // before create_offscreen
    qt.copy_to_window(ui::kMainWindow, {0, 0, 30, 30});
    EXPECT_TRUE(of_kinds(drain(), [](int k) { return k == ui::kRepaint; }).empty());
    // Stands in for a paint the system asks for. update() merely posts it, and drain() lets it
    // happen; the record must carry this very rectangle.
    canvas()->update(QRect(10, 20, 30, 40));
    auto paints = of_kinds(drain(), [](int k) { return k == ui::kRepaint; });
    ASSERT_EQ(paints.size(), 1u);
    EXPECT_EQ(paints[0].window, ui::kMainWindow);
    EXPECT_EQ(paints[0].rect.x, 10);
    EXPECT_EQ(paints[0].rect.y, 20);
    EXPECT_EQ(paints[0].rect.w, 30);
    EXPECT_EQ(paints[0].rect.h, 40);
    canvas()->update();
    // Lets the paint happen first, so that validate_window has a waiting repaint to take back.
    // Without this step the paint could still come during the drain below.
    QCoreApplication::processEvents();
    qt.validate_window(ui::kMainWindow);
    EXPECT_TRUE(drain().empty());
}

TEST_F(QtMainWindow, CloseRequestIsReportedAndTheWindowStays) {
    // close() answers false when the window refuses the close event. The window goes away when the
    // game calls close_window, not before.
    EXPECT_FALSE(qt.window_widget(ui::kMainWindow)->close());
    auto closes = of_kinds(drain(), [](int k) { return k == ui::kCloseAsked; });
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0].window, ui::kMainWindow);
    EXPECT_TRUE(qt.window_exists(ui::kMainWindow));
    qt.close_window(ui::kMainWindow);
    EXPECT_FALSE(qt.window_exists(ui::kMainWindow));
}

TEST_F(QtMainWindow, PressesAreReportedWithButtonAndScreenPoint) {
    QWidget* c = canvas();
    ASSERT_NE(c, nullptr);
    QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(7, 9));
    QTest::mouseClick(c, Qt::RightButton, {}, QPoint(8, 9));
    auto presses = of_kinds(drain(), [](int k) { return k == ui::kPress; });
    ASSERT_EQ(presses.size(), 2u);
    EXPECT_EQ(presses[0].message, ui::kLeftButtonDown);
    EXPECT_EQ(presses[0].window, ui::kMainWindow);
    EXPECT_EQ(QPoint(presses[0].point_x, presses[0].point_y), c->mapToGlobal(QPoint(7, 9)));
    // Only the difference matters: the right button must not be taken for the left one.
    EXPECT_NE(presses[1].message, ui::kLeftButtonDown);

    // Sent through the native window, where Qt makes a double click of the second press. The game
    // must still get a plain press for it.
    QWindow* window = qt.window_widget(ui::kMainWindow)->windowHandle();
    QTest::mouseDClick(window, Qt::LeftButton, {},
                       window->mapFromGlobal(c->mapToGlobal(QPoint(7, 9))));
    EXPECT_EQ(of_kinds(drain(), [](int k) { return k == ui::kPress; }).size(), 2u) << "two presses";

    qt.enable_window(ui::kMainWindow, false);
    EXPECT_FALSE(qt.window_enabled(ui::kMainWindow));
    QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(7, 9));
    EXPECT_TRUE(of_kinds(drain(), [](int k) { return k == ui::kPress; }).empty());
}

TEST_F(QtMainWindow, GrowingTheWindowGrowsThePictureAndKeepsItsContent) {
    // The picture starts at the size of the client area, so after the resize its far corner lies
    // outside the first picture.
    qt.create_offscreen(qt.client_size(ui::kMainWindow).w, qt.client_size(ui::kMainWindow).h);
    qt.set_draw_target(ui::kMainWindow);
    qt.set_pixel(5, 5, {9, 8, 7});
    qt.window_widget(ui::kMainWindow)->resize(900, 700);
    auto sizes = of_kinds(drain(), [](int k) { return k == ui::kResized; });
    // One resize may be reported more than once, so at least one record is asked for and the last
    // one is looked at.
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.back().window, ui::kMainWindow);
    const ui::Size client = qt.client_size(ui::kMainWindow);
    EXPECT_GT(client.w, 800);
    EXPECT_EQ(qt.pixel(5, 5), (Color{9, 8, 7}));
    // This corner exists only if the picture grew along with the window; drawing beyond the
    // picture would be lost and read back as another colour.
    qt.set_pixel(client.w - 1, client.h - 1, {1, 1, 1});
    EXPECT_EQ(qt.pixel(client.w - 1, client.h - 1), (Color{1, 1, 1}));
}

// A dialog belongs to the main window: the desktop keeps it above that window (a transient
// window of it), it stays enabled while the main window is disabled, and a press on the disabled
// main window brings it to the front with the keyboard focus. It has a close box, no maximise
// box and a fixed size.
TEST_F(QtMainWindow, ADialogStaysAboveTheMainWindowAndComesForwardOnAPressThere) {
    QWidget* main = qt.window_widget(ui::kMainWindow);
    // Disabled before the dialog is created, so the checks below show that neither the dialog nor
    // its button takes over the disabled state.
    qt.enable_window(ui::kMainWindow, false);
    qt.create_dialog(kDialog, "Probe", {50, 50, 300, 120}, "Times New Roman", 13);
    qt.add_control(kDialog, ui::ControlClass::Button, "Eins", 1, ui::kStyleTabStop,
                   {10, 10, 80, 24});
    qt.show_dialog(kDialog);
    drain();
    QWidget* dialog = qt.window_widget(kDialog);
    // The native window exists only once the dialog has been shown, and the owner can be read only
    // from it.
    ASSERT_NE(dialog->windowHandle(), nullptr);
    EXPECT_EQ(dialog->windowHandle()->transientParent(), main->windowHandle());
    EXPECT_TRUE(dialog->isEnabled());
    EXPECT_TRUE(qt.control_widget(kDialog, 1)->isEnabled());
    const Qt::WindowFlags flags = dialog->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    // Equal minimum and maximum sizes are how Qt expresses a window the user can't resize.
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());

    // Puts the main window in front first; otherwise the dialog could be active already and the
    // press would prove nothing.
    main->activateWindow();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), main);
    QWindow* window = main->windowHandle();
    QTest::mouseClick(window, Qt::LeftButton, {},
                      window->mapFromGlobal(canvas()->mapToGlobal(QPoint(200, 150))));
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), dialog);
    // The press brings the dialog forward but must not reach the game as a press on the main
    // window.
    EXPECT_TRUE(of_kinds(drain(), [](int k) { return k == ui::kPress; }).empty());
}

// A message box belongs to the dialog on screen, or to the main window when there is none.
TEST_F(QtMainWindow, AMessageBoxStaysAboveTheWindowItBelongsTo) {
    QWindow* owner = nullptr;
    when_box_shown([&](QMessageBox* box) {
        // Read while the box is up, as the box and its native window may be gone once
        // message_box() returns.
        owner = box->windowHandle() ? box->windowHandle()->transientParent() : nullptr;
        QTest::keyClick(box, Qt::Key_Return);
    });
    qt.message_box(0, "Weiter?", 1, " Ok ");
    EXPECT_EQ(owner, qt.window_widget(ui::kMainWindow)->windowHandle());

    qt.create_dialog(kDialog, "Probe", {50, 50, 300, 120}, "Times New Roman", 13);
    qt.show_dialog(kDialog);
    // Reset so that the owner found in the first half can't pass for the second if the box is not
    // seen there.
    owner = nullptr;
    when_box_shown([&](QMessageBox* box) {
        owner = box->windowHandle() ? box->windowHandle()->transientParent() : nullptr;
        QTest::keyClick(box, Qt::Key_Return);
    });
    qt.message_box(0, "Weiter?", 1, " Ok ");
    EXPECT_EQ(owner, qt.window_widget(kDialog)->windowHandle());
}

// The title window has a close box; its close request is reported and the window stays. A
// dialog of game setup belongs to it.
TEST_F(QtPlatform, TheTitleWindowCanBeAskedToClose) {
    qt.open_window(ui::kTitleWindow, ui::WindowStyle::Title, "Brontal Version 1.02",
                   {100, 50, 565, 475});
    QWidget* title = qt.window_widget(ui::kTitleWindow);
    title->show();
    drain();
    EXPECT_TRUE(title->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(title->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(title->close());
    auto closes = of_kinds(drain(), [](int k) { return k == ui::kCloseAsked; });
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0].window, ui::kTitleWindow);
    EXPECT_TRUE(qt.window_exists(ui::kTitleWindow));

    qt.create_dialog(kDialog, "Programmfunktionseinstellung", {50, 50, 356, 251}, "Times New Roman",
                     13);
    qt.show_dialog(kDialog);
    QWidget* dialog = qt.window_widget(kDialog);
    ASSERT_NE(dialog->windowHandle(), nullptr);
    // No main window is open in this test, so the title window is the owner left for the dialog.
    EXPECT_EQ(dialog->windowHandle()->transientParent(), title->windowHandle());
}

TEST_F(QtPlatform, TitleWindowHasItsOwnPicture) {
    qt.open_window(ui::kTitleWindow, ui::WindowStyle::Title, "Brontal Version 1.02",
                   {100, 50, 565, 475});
    EXPECT_EQ(qt.client_size(ui::kTitleWindow).w, 565);
    EXPECT_EQ(qt.client_size(ui::kTitleWindow).h, 475);
    qt.set_draw_target(ui::kTitleWindow);
    qt.fill_rect(19, 305, 133, 344, {192, 192, 192}, {255, 255, 255});
    // The outline runs along x = 19 and y = 305, so (20, 306) is the first pixel inside and has
    // the fill colour.
    EXPECT_EQ(qt.pixel(20, 306), (Color{192, 192, 192}));
    qt.set_draw_target(ui::kMainWindow);
    // Pixels are read from the picture of the current draw target. The title window brings its own
    // picture, while the main one has to be made by create_offscreen; until then a read gives the
    // default colour.
    EXPECT_EQ(qt.pixel(20, 306), (Color{})) << "no main picture yet";
    qt.copy_to_window(ui::kTitleWindow, {0, 0, 565, 475});
    qt.close_window(ui::kTitleWindow);
    EXPECT_FALSE(qt.window_exists(ui::kTitleWindow));
}

// The window system's close request of the main window, sent while a box is up, answers the
// box with its default button and reaches the game afterwards; the window stays.
TEST_F(QtMainWindow, CloseRequestDuringAMessageBoxAnswersItsDefaultAndIsReported) {
    QWindow* window = qt.window_widget(ui::kMainWindow)->windowHandle();
    ASSERT_NE(window, nullptr);
    when_box_shown([window](QMessageBox*) {
        window->close();
        // A lost request would leave the box up: Escape ends it, and the test fails below.
        QTimer::singleShot(300, [] {
            // Looks the box up again instead of keeping a pointer, because by then it has normally
            // been closed. Escape would also give the answer 2, so in that case it is the missing
            // close record that fails the test.
            if (QMessageBox* box = shown_box()) QTest::keyClick(box, Qt::Key_Escape);
        });
    });
    EXPECT_EQ(qt.message_box(1, "Du hast keinen Sprit mehr!", 2, "Ja|Nein|Vielleicht"), 2);
    EXPECT_EQ(shown_box(), nullptr);
    auto closes = of_kinds(drain(), [](int k) { return k == ui::kCloseAsked; });
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0].window, ui::kMainWindow);
    EXPECT_TRUE(qt.window_exists(ui::kMainWindow));
    // The block on the other windows during a box must be lifted again when the box ends this way.
    EXPECT_TRUE(qt.window_enabled(ui::kMainWindow));
}

// While a box is up the other windows take no presses and no keys (and do not grey out); the
// box keeps Return for its default button, and the windows work again after it.
TEST_F(QtMainWindow, AMessageBoxKeepsInputFromTheOtherWindows) {
    qt.create_dialog(kDialog, "Probe", {50, 50, 300, 120}, "Times New Roman", 13);
    qt.add_control(kDialog, ui::ControlClass::Button, "Eins", 1, ui::kStyleTabStop,
                   {10, 10, 80, 24});
    qt.show_dialog(kDialog);
    drain();
    QWidget* button = qt.control_widget(kDialog, 1);
    // Whether the windows are greyed out can be seen only while the box is up, so it is noted in
    // the callback and checked afterwards.
    bool others_enabled = false;
    when_box_shown([&](QMessageBox* box) {
        QTest::mouseClick(canvas(), Qt::LeftButton, {}, QPoint(20, 30));
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::keyClick(qt.window_widget(ui::kMainWindow), Qt::Key_Left);
        QTest::keyClick(button, Qt::Key_Space);
        others_enabled = qt.window_enabled(ui::kMainWindow) && button->isEnabled();
        QTest::keyClick(box, Qt::Key_Return);
    });
    EXPECT_EQ(qt.message_box(2, "Weiter?", 3, "Eins|Zwei|Drei"), 3);
    EXPECT_TRUE(others_enabled);
    // Input sent during the box has to be dropped, not kept back: a delayed click or key would
    // come out here.
    EXPECT_TRUE(drain().empty());
    // The same kinds of input as before, now without a box, to show that the silence came from the
    // box and not from input that has no effect anyway.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClick(qt.window_widget(ui::kMainWindow), Qt::Key_Left);
    auto records = drain();
    EXPECT_EQ(of_kinds(records, [](int k) { return k == ui::kControl; }).size(), 1u);
    EXPECT_EQ(of_kinds(records, [](int k) { return k == ui::kKeyPress; }).size(), 1u);
}

TEST_F(QtMainWindow, MouseStateIsInClientCoordinates) {
    const ui::Size o = qt.client_origin(ui::kMainWindow);
    QCursor::setPos(o.w + 33, o.h + 44);
    ui::MouseState m = qt.mouse_state(ui::kMainWindow);
    EXPECT_EQ(m.x, 33);
    EXPECT_EQ(m.y, 44);
    EXPECT_EQ(m.buttons, 0);
}

// A click pressed and released before the game reads the mouse still counts as held during
// the step that handed out its press, at the point it happened, and only then.
TEST_F(QtMainWindow, QuickClickIsSeenByTheStepOfItsPress) {
    QWidget* c = canvas();
    ASSERT_NE(c, nullptr);
    // The real pointer is put far from the click, so the position below can come only from the
    // recorded press and not from where the pointer is now.
    QCursor::setPos(c->mapToGlobal(QPoint(300, 300)));
    QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(20, 100));
    EventRecord e;
    bool pressed = false;
    while (!pressed && qt.next_event(e)) pressed = e.kind == ui::kPress;
    // The loop stops right at the press, so the game is still in the step that received it.
    // Fetching another event here would end that step.
    ASSERT_TRUE(pressed);
    ui::MouseState m = qt.mouse_state(ui::kMainWindow);
    EXPECT_EQ(m.buttons, 1);
    EXPECT_EQ(m.x, 20);
    EXPECT_EQ(m.y, 100);
    EXPECT_EQ(qt.mouse_state(ui::kTitleWindow).buttons, 0) << "another window";
    // Goes on to the end of the waiting events, which ends the step of the press; the button has
    // long been up by then.
    drain();
    EXPECT_EQ(qt.mouse_state(ui::kMainWindow).buttons, 0) << "the next step";
}

// A button held down counts only in the window it was pressed in: the title's "Altes Spiel"
// still held when the main window opens under the pointer is no press on the battlefield.
TEST_F(QtMainWindow, AButtonCountsAsHeldOnlyInTheWindowItWasPressedIn) {
    // Placed at x = 700, to the right of the main window's 630, so that canvas() still finds the
    // main window's corner.
    qt.open_window(ui::kTitleWindow, ui::WindowStyle::Title, "Brontal Version 1.02",
                   {700, 0, 565, 475});
    qt.show_window(ui::kTitleWindow);
    QWidget* title = qt.window_widget(ui::kTitleWindow);
    ASSERT_NE(title, nullptr);
    // Takes the child that covers the client area if there is one, otherwise the window itself.
    QWidget* title_client = title->childAt(20, 20) ? title->childAt(20, 20) : title;
    QTest::mousePress(title_client, Qt::LeftButton, {}, QPoint(20, 20));
    // Hands out the press while the button is still down, so what follows tests a button really
    // held and not the memory of a quick click.
    drain();
    EXPECT_EQ(qt.mouse_state(ui::kTitleWindow).buttons, 1) << "where it was pressed";
    EXPECT_EQ(qt.mouse_state(ui::kMainWindow).buttons, 0) << "the window it was not pressed in";
    QTest::mouseRelease(title_client, Qt::LeftButton, {}, QPoint(20, 20));
    drain();
    QWidget* c = canvas();
    ASSERT_NE(c, nullptr);
    QTest::mousePress(c, Qt::LeftButton, {}, QPoint(20, 100));
    drain();
    EXPECT_EQ(qt.mouse_state(ui::kMainWindow).buttons, 1) << "a press of its own";
    QTest::mouseRelease(c, Qt::LeftButton, {}, QPoint(20, 100));
    drain();
    EXPECT_EQ(qt.mouse_state(ui::kMainWindow).buttons, 0);
}

TEST_F(QtMainWindow, MainScrollBarsStepOncePerPress) {
    const struct {
        Qt::Orientation o;
        double where;
        int kind;
    } cases[] = {{Qt::Vertical, 0.02, ui::kLineUp},
                 {Qt::Vertical, 0.98, ui::kLineDown},
                 {Qt::Vertical, 0.9, ui::kPageDown},
                 {Qt::Horizontal, 0.98, ui::kLineRight},
                 {Qt::Horizontal, 0.9, ui::kPageRight}};
    // Four positions with the bars at 1 leave room for a step in either direction, so the limits
    // can't hide one.
    qt.set_main_scroll_range(true, 0, 3);
    qt.set_main_scroll_range(false, 0, 3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        QScrollBar* b = bar(c.o);
        qt.set_main_scroll_pos(c.o == Qt::Vertical, 1);
        const int length = c.o == Qt::Vertical ? b->height() : b->width();
        // The fraction runs along the bar, and the other coordinate is the middle of its
        // thickness. 0.9 lies between the thumb and the end arrow, 0.98 on the arrow itself.
        const QPoint at = c.o == Qt::Vertical ? QPoint(b->width() / 2, int(length * c.where))
                                              : QPoint(int(length * c.where), b->height() / 2);
        QTest::mousePress(b, Qt::LeftButton, {}, at);
        QTest::qWait(20);
        QTest::mouseRelease(b, Qt::LeftButton, {}, at);
        auto records = drain();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].kind, c.kind);
        EXPECT_EQ(records[0].window, ui::kMainWindow);
        // Line and page presses both move by 1 from the start at 1. Only the upward arrow goes to
        // 0; the other four cases end at 2.
        EXPECT_EQ(qt.main_scroll_pos(c.o == Qt::Vertical), c.kind == ui::kLineUp ? 0 : 2);
    }
}

// A middle click on the main window's scroll bars neither moves their thumbs nor scrolls the
// view: no record comes of it.
TEST_F(QtMainWindow, MiddleClicksOnTheMainScrollBarsDoNothing) {
    qt.set_main_scroll_range(true, 0, 3);
    qt.set_main_scroll_range(false, 0, 3);
    QWindow* window = qt.window_widget(ui::kMainWindow)->windowHandle();
    ASSERT_NE(window, nullptr);
    for (Qt::Orientation o : {Qt::Vertical, Qt::Horizontal}) {
        QScrollBar* b = bar(o);
        qt.set_main_scroll_pos(o == Qt::Vertical, 1);
        for (double where : {0.02, 0.3, 0.9, 0.98}) {
            SCOPED_TRACE(where);
            const QPoint on_bar = o == Qt::Vertical
                                      ? QPoint(b->width() / 2, int(b->height() * where))
                                      : QPoint(int(b->width() * where), b->height() / 2);
            // Goes through the native window like a real click, so Qt itself finds the bar under
            // the point.
            const QPoint at = window->mapFromGlobal(b->mapToGlobal(on_bar));
            QTest::mouseClick(window, Qt::MiddleButton, {}, at);
            EXPECT_EQ(qt.main_scroll_pos(o == Qt::Vertical), 1);
            EXPECT_EQ(b->sliderPosition(), 1);
            EXPECT_TRUE(drain().empty());
        }
    }
}

// Pixels of the off-screen picture.
class QtPicture : public QtPlatform {
  protected:
    void SetUp() override {
        // A picture can be made and drawn on without any window open; these tests read it back
        // through pixel(). It starts out white, which many checks below use as the sign of an
        // untouched pixel.
        qt.create_offscreen(200, 150);
        qt.set_draw_target(ui::kMainWindow);
    }
    // Writes a bitmap file of the given pixels (one row) and returns its path.
    std::string bitmap(const char* name, const std::vector<QRgb>& row) {
        // One row is enough, since the order of rows in the file then doesn't matter.
        QImage img(int(row.size()), 1, QImage::Format_RGB32);
        for (int x = 0; x < int(row.size()); ++x) img.setPixel(x, 0, row[x]);
        const QString path = dir.filePath(name);
        img.save(path, "BMP");
        return path.toStdString();
    }
    // Removes the bitmap files together with the fixture at the end of the test.
    QTemporaryDir dir;
};

TEST_F(QtPicture, FillRectIncludesBothCornersAndItsOutline) {
    const Color fill{255, 0, 0}, line{0, 0, 255};
    // Both corners belong to the rectangle: x from 10 to 20 and y from 10 to 15, so 11 by 6
    // pixels, the outermost of them in the line colour.
    qt.fill_rect(20, 15, 10, 10, fill, line);  // corners in any order
    EXPECT_EQ(qt.pixel(10, 10), line);
    EXPECT_EQ(qt.pixel(20, 15), line);
    EXPECT_EQ(qt.pixel(15, 10), line);
    EXPECT_EQ(qt.pixel(11, 11), fill);
    EXPECT_EQ(qt.pixel(19, 14), fill);
    EXPECT_EQ(qt.pixel(21, 15), kWhite);
    EXPECT_EQ(qt.pixel(20, 16), kWhite);
    EXPECT_EQ(qt.pixel(9, 10), kWhite);
}

TEST_F(QtPicture, DiscFillsTheBoxOfCentrePlusMinusRadius) {
    const Color fill{0, 160, 0}, line{0, 0, 0};
    // Radius 10 around (100, 70) covers x from 90 to 110 and y from 60 to 80, both ends included,
    // which makes it 21 pixels across.
    qt.fill_disc(100, 70, 10, fill, line);
    EXPECT_EQ(qt.pixel(100, 70), fill);
    EXPECT_EQ(qt.pixel(95, 66), fill);
    for (auto [x, y] : {std::pair{90, 70}, {110, 70}, {100, 60}, {100, 80}})
        EXPECT_EQ(qt.pixel(x, y), line) << x << "," << y;
    // (92, 62) is inside that box but about 11.3 from the centre, so it must stay white: the shape
    // is round and doesn't fill the corners.
    for (auto [x, y] : {std::pair{89, 70}, {111, 70}, {100, 59}, {100, 81}, {92, 62}})
        EXPECT_EQ(qt.pixel(x, y), kWhite) << x << "," << y;
}

TEST_F(QtPicture, ClipKeepsDrawingInsideItsRectangle) {
    // Position and size, so the clip covers 0 to 4 in both directions and pixel 5 is already
    // outside. It holds for single pixels as well as for filled rectangles.
    qt.set_clip({0, 0, 5, 5});
    qt.fill_rect(0, 0, 9, 9, {0, 0, 0}, {0, 0, 0});
    qt.set_pixel(6, 6, {0, 0, 0});
    EXPECT_EQ(qt.pixel(4, 4), (Color{0, 0, 0}));
    EXPECT_EQ(qt.pixel(5, 5), kWhite);
    EXPECT_EQ(qt.pixel(6, 6), kWhite);
    qt.clear_clip();
    qt.set_pixel(6, 6, {1, 2, 3});
    EXPECT_EQ(qt.pixel(6, 6), (Color{1, 2, 3}));
}

// Each pixel becomes picture AND brush, whatever was there before.
TEST_F(QtPicture, PictureAndBrushReplacesTheDestination) {
    const int pic = qt.load_picture(bitmap(
        "symbol.bmp", {qRgb(255, 255, 255), qRgb(200, 100, 50), qRgb(0, 0, 0), qRgb(255, 0, 255)}));
    // 0 is the answer for a picture that could not be loaded, so a valid picture has another
    // number.
    ASSERT_NE(pic, 0);
    EXPECT_EQ(qt.picture_size(pic).w, 4);
    EXPECT_EQ(qt.picture_size(pic).h, 1);
    // A green ground below the picture: if the old pixels took part in the result, green would
    // show in the checks that follow.
    qt.fill_rect(50, 50, 60, 60, {0, 255, 0}, {0, 255, 0});
    qt.draw_picture_and(pic, 50, 50, {192, 192, 192});
    EXPECT_EQ(qt.pixel(50, 50), (Color{192, 192, 192}));
    // Bit by bit, 200 & 192 = 192, 100 & 192 = 64 and 50 & 192 = 0.
    EXPECT_EQ(qt.pixel(51, 50), (Color{192, 64, 0}));
    EXPECT_EQ(qt.pixel(52, 50), (Color{0, 0, 0}));
    EXPECT_EQ(qt.pixel(53, 50), (Color{192, 0, 192}));
    // The picture is 4 wide, so x = 54 is the first pixel beyond it and keeps the ground.
    EXPECT_EQ(qt.pixel(54, 50), (Color{0, 255, 0}));

    qt.draw_picture(pic, 0, 100);
    EXPECT_EQ(qt.pixel(1, 100), (Color{200, 100, 50}));
    // Captures from the picture being drawn on. The copy is a picture with its own number, and its
    // fourth pixel lands at x = 13.
    const int copy = qt.capture_picture({0, 100, 4, 1});
    qt.draw_picture(copy, 10, 120);
    EXPECT_EQ(qt.pixel(13, 120), (Color{255, 0, 255}));
    qt.delete_picture(pic);
    // A deleted number is still allowed as an argument and gives an empty size.
    EXPECT_EQ(qt.picture_size(pic).w, 0);
}

TEST_F(QtPicture, BadBitmapFilesLoadAsNoPicture) {
    const std::string good = bitmap("good.bmp", {qRgb(1, 2, 3), qRgb(4, 5, 6)});
    // The unchanged file must load, so each failure below comes from the one change made to it.
    ASSERT_NE(qt.load_picture(good), 0);
    QFile f(QString::fromStdString(good));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    auto with = [&](const char* name, std::function<void(QByteArray&)> change) {
        // Works on a copy, so each case starts from the good file. The new file is closed when the
        // lambda returns, before load_picture reads it.
        QByteArray b = bytes;
        change(b);
        QFile out(dir.filePath(name));
        out.open(QIODevice::WriteOnly);
        out.write(b);
        return dir.filePath(name).toStdString();
    };
    auto set32 = [](QByteArray& b, int at, uint32_t v) {
        // Writes the lowest byte first, as bitmap headers store their numbers: 5000 is 0x1388 and
        // becomes 88 13 00 00.
        for (int k = 0; k < 4; ++k) b[at + k] = char((v >> (8 * k)) & 0xff);
    };
    // In the bitmap header the width stands at byte 18 and the height at byte 22. Cutting the file
    // to 20 bytes ends it in the middle of the width, and dropping the last 4 bytes leaves its
    // single row incomplete.
    const struct {
        const char* name;
        std::string file;
    } cases[] = {
        {"missing", dir.filePath("none.bmp").toStdString()},
        {"not a bitmap", with("text.bmp", [](QByteArray& b) { b.replace(0, 2, "XY"); })},
        {"width 0", with("w0.bmp", [&](QByteArray& b) { set32(b, 18, 0); })},
        {"width 5000", with("w5000.bmp", [&](QByteArray& b) { set32(b, 18, 5000); })},
        {"height 5000", with("h5000.bmp", [&](QByteArray& b) { set32(b, 22, 5000); })},
        {"huge height", with("hbig.bmp", [&](QByteArray& b) { set32(b, 22, 0x7fffffff); })},
        {"rows cut off", with("cut.bmp", [](QByteArray& b) { b.chop(4); })},
        {"header only", with("head.bmp", [](QByteArray& b) { b.truncate(20); })},
    };
    for (const auto& c : cases) EXPECT_EQ(qt.load_picture(c.file), 0) << c.name;
}

TEST_F(QtPicture, OpaqueTextFillsItsBackground) {
    qt.set_font("times new roman", 16);
    // A proportional font must be in use; with a fixed-width one both texts would be equally wide.
    EXPECT_GT(qt.text_width("WWWW"), qt.text_width("iiii"));
    EXPECT_EQ(qt.text_width(""), 0);
    qt.draw_text(0, 0, "verfügbarer", {0, 0, 0}, ui::TextBackground::Opaque, {0, 0, 200});
    // The corner pixel lies beside the first letter's strokes, so it shows the background colour
    // of the text.
    EXPECT_EQ(qt.pixel(0, 0), (Color{0, 0, 200}));
    EXPECT_EQ(qt.pixel(0, 16), kWhite) << "a line of height 16 leaves the next line alone";
    qt.draw_text(0, 40, "x", {0, 0, 0}, ui::TextBackground::Transparent, {0, 0, 200});
    // The background colour is passed here too but must have no effect in transparent mode.
    EXPECT_EQ(qt.pixel(0, 40), kWhite);
}

TEST_F(QtPlatform, MediaCommandsWithoutAudioAnswerFalseAndStaySilent) {
    // The answers below hold for a machine with no audio output, so the test is skipped elsewhere
    // instead of failing.
    if (!QMediaDevices::audioOutputs().isEmpty()) GTEST_SKIP() << "this machine has audio";
    // Answers are strings: the capability question gets the word "false", and the commands after
    // it get an empty text, even for an alias that could not be opened.
    EXPECT_EQ(qt.media_command("capability waveaudio can play"), "false");
    EXPECT_EQ(qt.media_command("open treffer.wav alias bong"), "");
    EXPECT_EQ(qt.media_command("play bong from 1"), "");
    EXPECT_EQ(qt.media_command("close bong"), "");
    EXPECT_EQ(qt.media_command("status bong mode"), "");
}

TEST_F(QtPlatform, SystemFigures) {
    EXPECT_GT(qt.free_memory(), 4000000);
    EXPECT_GE(qt.screen_depth(), 8);
    EXPECT_GT(qt.screen_size().w, 0);
    const int64_t t = qt.clock_ms();
    qt.idle(5);
    // Only the lower bound is checked, as a busy machine may take longer than the 5 milliseconds
    // asked for.
    EXPECT_GE(qt.clock_ms(), t + 5) << "idle waits when nothing happens";
}

}  // namespace
