// Keys on the Qt platform: arrow keys on the main window become key records, Return in a
// dialog presses its default button, Escape (and the close box) its cancelling button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <vector>

#include "platform/qt/qt_services.h"

namespace {

using ui::EventRecord;

constexpr int kDialog = ui::kFirstDialogWindow;

class QtKeys : public ::testing::Test {
  protected:
    std::vector<EventRecord> drain(int kind) {
        std::vector<EventRecord> out;
        EventRecord e;
        while (qt.next_event(e))
            if (e.kind == kind) out.push_back(e);
        return out;
    }
    void open_main() {
        qt.open_window(ui::kMainWindow, ui::WindowStyle::Main, "Brontal Version 1.02",
                       {0, 0, 630, 400});
        drain(ui::kNoEventKind);
    }
    QWidget* main_window() { return qt.window_widget(ui::kMainWindow); }

    qtplatform::QtServices qt;
};

TEST_F(QtKeys, ArrowsOnTheMainWindowBecomeKeyRecords) {
    open_main();
    QScrollBar* bar = main_window()->findChild<QScrollBar*>();
    ASSERT_NE(bar, nullptr);
    qt.set_main_scroll_range(bar->orientation() == Qt::Vertical, 0, 3);
    const struct {
        Qt::Key qt_key;
        int key;
    } cases[] = {{Qt::Key_Up, ui::kKeyUp},
                 {Qt::Key_Down, ui::kKeyDown},
                 {Qt::Key_Left, ui::kKeyLeft},
                 {Qt::Key_Right, ui::kKeyRight}};
    for (const auto& c : cases) {
        // The window itself, and a scroll bar of it, which must not step.
        for (QWidget* to : {main_window(), static_cast<QWidget*>(bar)}) {
            QTest::keyClick(to, c.qt_key);
            const auto keys = drain(ui::kKeyPress);
            ASSERT_EQ(keys.size(), 1u) << c.key;
            EXPECT_EQ(keys[0].key, c.key);
            EXPECT_EQ(keys[0].window, ui::kMainWindow);
            EXPECT_EQ(keys[0].message, 0);
        }
    }
    EXPECT_EQ(bar->value(), 0);

    for (Qt::Key other : {Qt::Key_A, Qt::Key_Return, Qt::Key_Space, Qt::Key_PageDown})
        QTest::keyClick(main_window(), other);
    QTest::keyClick(main_window(), Qt::Key_Left, Qt::ControlModifier);
    EXPECT_TRUE(drain(ui::kKeyPress).empty());

    qt.enable_window(ui::kMainWindow, false);
    QTest::keyClick(main_window(), Qt::Key_Left);
    EXPECT_TRUE(drain(ui::kKeyPress).empty());
}

// A held key repeats only once the game has taken the press before.
TEST_F(QtKeys, AHeldArrowRepeatsOnlyWhenThePressBeforeWasTaken) {
    open_main();
    auto repeat = [this](Qt::Key k) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(main_window(), &e);
    };
    QTest::keyPress(main_window(), Qt::Key_Right);
    repeat(Qt::Key_Right);
    repeat(Qt::Key_Right);
    EXPECT_EQ(drain(ui::kKeyPress).size(), 1u);
    repeat(Qt::Key_Right);
    EXPECT_EQ(drain(ui::kKeyPress).size(), 1u);
    // A fresh press always counts.
    QTest::keyPress(main_window(), Qt::Key_Right);
    QTest::keyPress(main_window(), Qt::Key_Up);
    EXPECT_EQ(drain(ui::kKeyPress).size(), 2u);
}

// A dialog with push buttons 1 (focused first) and 2, an entry field 3 and, when asked, the
// default style on button 2.
class QtReturn : public QtKeys {
  protected:
    void build(bool with_default) {
        qt.create_dialog(kDialog, "Probe", {50, 50, 300, 160}, "Times New Roman", 13);
        qt.add_control(kDialog, ui::ControlClass::Button, "Eins", 1, ui::kStyleTabStop,
                       {10, 10, 80, 24});
        qt.add_control(kDialog, ui::ControlClass::Button, "Zwei", 2,
                       ui::kStyleTabStop | (with_default ? ui::kStyleDefault : 0),
                       {100, 10, 80, 24});
        qt.add_control(kDialog, ui::ControlClass::Edit, "Anna", 3,
                       ui::kStyleTabStop | ui::kStyleBorder, {10, 50, 120, 24});
        qt.show_dialog(kDialog);
        drain(ui::kNoEventKind);
    }
    QWidget* control(int id) { return qt.control_widget(kDialog, id); }
};

TEST_F(QtReturn, ReturnAndEnterPressTheDefaultButtonWhereverTheFocusIs) {
    build(true);
    for (int focus : {1, 2, 3}) {
        for (Qt::Key k : {Qt::Key_Return, Qt::Key_Enter}) {
            control(focus)->setFocus();
            QTest::keyClick(control(focus), k,
                            k == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            const auto notes = drain(ui::kControl);
            ASSERT_EQ(notes.size(), 1u) << "focus on " << focus;
            EXPECT_EQ(notes[0].control_id, 2) << "focus on " << focus;
            EXPECT_EQ(notes[0].window, kDialog);
        }
    }
    EXPECT_EQ(qt.control_text(kDialog, 3), "Anna");
    // Space still presses the button that has the focus.
    control(1)->setFocus();
    QTest::keyClick(control(1), Qt::Key_Space);
    const auto notes = drain(ui::kControl);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].control_id, 1);
    // A disabled default button is not pressed.
    qt.enable_control(kDialog, 2, false);
    QTest::keyClick(control(3), Qt::Key_Return);
    EXPECT_TRUE(drain(ui::kControl).empty());
}

// A dialog like the high scores: a list of several lines 4 that takes the focus first, button
// 1 "Abbruch" (cancelling, when asked) and button 2 "Ok" (default).
class QtEscape : public QtReturn {
  protected:
    void build_with_list(bool with_cancel) {
        qt.create_dialog(kDialog, "Probe", {50, 50, 400, 200}, "Times New Roman", 13);
        qt.add_control(kDialog, ui::ControlClass::Edit, "1. Anna\r\n", 4,
                       ui::kStyleTabStop | ui::kStyleBorder | ui::kStyleMultiLine,
                       {10, 10, 200, 100});
        qt.add_control(kDialog, ui::ControlClass::Button, "Abbruch", 1,
                       ui::kStyleTabStop | (with_cancel ? ui::kStyleCancel : 0), {10, 120, 80, 24});
        qt.add_control(kDialog, ui::ControlClass::Button, "Ok", 2,
                       ui::kStyleTabStop | ui::kStyleDefault, {100, 120, 80, 24});
        qt.add_control(kDialog, ui::ControlClass::Edit, "Anna", 3,
                       ui::kStyleTabStop | ui::kStyleBorder, {220, 10, 120, 24});
        qt.show_dialog(kDialog);
        drain(ui::kNoEventKind);
    }
    std::string list() {
        return qobject_cast<QPlainTextEdit*>(control(4))->toPlainText().toStdString();
    }
};

TEST_F(QtEscape, EscapeAndTheCloseBoxPressTheCancellingButtonWhereverTheFocusIs) {
    build_with_list(true);
    const std::string before = list();
    for (int focus : {4, 1, 2, 3}) {
        control(focus)->setFocus();
        QTest::keyClick(control(focus), Qt::Key_Escape);
        const auto notes = drain(ui::kControl);
        ASSERT_EQ(notes.size(), 1u) << "focus on " << focus;
        EXPECT_EQ(notes[0].control_id, 1) << "focus on " << focus;
        EXPECT_EQ(notes[0].window, kDialog);
    }
    // A held Escape presses once.
    QKeyEvent held(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(control(4), &held);
    EXPECT_TRUE(drain(ui::kControl).empty());
    // The close box: the cancelling button, and no close request for the game.
    EXPECT_FALSE(qt.window_widget(kDialog)->close());
    EXPECT_TRUE(qt.window_exists(kDialog));
    std::vector<EventRecord> closes;
    EventRecord e;
    std::vector<EventRecord> notes;
    while (qt.next_event(e)) (e.kind == ui::kCloseAsked ? closes : notes).push_back(e);
    EXPECT_TRUE(closes.empty());
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].kind, ui::kControl);
    EXPECT_EQ(notes[0].control_id, 1);
    // A disabled cancelling button is not pressed.
    qt.enable_control(kDialog, 1, false);
    QTest::keyClick(control(3), Qt::Key_Escape);
    EXPECT_TRUE(drain(ui::kControl).empty());
    EXPECT_EQ(list(), before);
}

// Return in the list presses "Ok" and never types a line break into the list.
TEST_F(QtEscape, ReturnInAListOfSeveralLinesPressesTheDefaultButton) {
    build_with_list(true);
    const std::string before = list();
    control(4)->setFocus();
    for (Qt::Key k : {Qt::Key_Return, Qt::Key_Enter}) {
        QTest::keyClick(control(4), k, k == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        const auto notes = drain(ui::kControl);
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(notes[0].control_id, 2);
    }
    EXPECT_EQ(list(), before);
    // Typing still types.
    QTest::keyClick(control(4), Qt::Key_X);
    EXPECT_NE(list(), before);
}

// Without a cancelling button Escape presses nothing and the close box is the game's close
// request of the dialog.
TEST_F(QtEscape, WithoutACancellingButtonTheCloseBoxIsACloseRequest) {
    build_with_list(false);
    for (int focus : {4, 1, 2, 3}) {
        control(focus)->setFocus();
        QTest::keyClick(control(focus), Qt::Key_Escape);
        EXPECT_TRUE(drain(ui::kControl).empty()) << "focus on " << focus;
    }
    EXPECT_FALSE(qt.window_widget(kDialog)->close());
    const auto closes = drain(ui::kCloseAsked);
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0].window, kDialog);
    EXPECT_TRUE(qt.window_exists(kDialog));
}

TEST_F(QtReturn, WithoutADefaultButtonReturnPressesNothing) {
    build(false);
    for (int focus : {1, 2, 3}) {
        control(focus)->setFocus();
        QTest::keyClick(control(focus), Qt::Key_Return);
        EXPECT_TRUE(drain(ui::kControl).empty()) << "focus on " << focus;
    }
    EXPECT_TRUE(qt.window_exists(kDialog));
}

}  // namespace
