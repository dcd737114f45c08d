// The box shown while another computer's player answers the question: it looks as the game's
// message box does, takes no input, keeps none from the other windows, never ends a wait, and
// stays until it is closed by its number.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <functional>

#include "platform/qt/qt_services.h"

namespace {

using ui::EventRecord;

// What a player sees of a box.
struct Look {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QImage icon_picture;
    QString title, text;
    QStringList labels;      // left to right
    int default_button = 0;  // 1 for the leftmost, 0 for none
    bool operator==(const Look&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Look& l) {
    return out << "icon " << int(l.icon) << " title " << l.title.toStdString() << " text "
               << l.text.toStdString() << " buttons " << l.labels.join(',').toStdString()
               << " default " << l.default_button;
}

std::vector<QAbstractButton*> left_to_right(QMessageBox* box) {
    auto buttons = box->buttons();
    std::vector<QAbstractButton*> out(buttons.begin(), buttons.end());
    std::sort(out.begin(), out.end(), [](QAbstractButton* a, QAbstractButton* b) {
        return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
    });
    return out;
}

Look look_of(QMessageBox* box) {
    Look l;
    l.icon = box->icon();
    l.icon_picture = box->iconPixmap().toImage();
    l.title = box->windowTitle();
    l.text = box->text();
    const auto buttons = left_to_right(box);
    for (size_t k = 0; k < buttons.size(); ++k) {
        l.labels << buttons[k]->text();
        if (buttons[k] == box->defaultButton()) l.default_button = int(k) + 1;
    }
    return l;
}

// The visible message boxes with this text.
int boxes_showing(const QString& text) {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            n += box->text() == text;
    return n;
}

class QtShownBox : public ::testing::Test {
  protected:
    void SetUp() override {
        qt.open_window(ui::kMainWindow, ui::WindowStyle::Main, "Brontal Version 1.02",
                       {0, 0, 630, 400});
        drain();
    }

    std::vector<EventRecord> drain() {
        std::vector<EventRecord> out;
        EventRecord e;
        while (qt.next_event(e)) out.push_back(e);
        return out;
    }

    QWidget* canvas() {
        const ui::Size o = qt.client_origin(ui::kMainWindow);
        return QApplication::widgetAt(o.w + 5, o.h + 5);
    }

    // What the player does to a box who tries to answer or close it.
    static void try_to_answer(QMessageBox* box) {
        for (QAbstractButton* b : box->buttons())
            QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 5));
        for (Qt::Key k : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space})
            QTest::keyClick(box, k);
        box->close();
        if (QWindow* w = box->windowHandle()) w->close();
    }

    qtplatform::QtServices qt;
};

// The icon, title, text, buttons and the default one, for each symbol and for a default
// button out of range, as message_box shows them.
TEST_F(QtShownBox, LooksAsTheMessageBoxOfTheSameQuestion) {
    struct Case {
        int symbol;
        const char* text;
        int default_button;
        const char* buttons;
    };
    const Case cases[] = {
        {0, "Weiter?", 1, " Ok "},
        {1, "Du hast keinen Sprit mehr!", 2, "Ja|Nein|Vielleicht"},
        {2, "Erste Zeile|zweite Zeile", 3, "Eins|Zwei|Drei|Vier"},
        {3, "Fehler", 0, ""},
        {4, "Anna ist dran.|Sie zielt.", 7, "Gut|Schlecht"},
        {5, "Über Brontal", 1, "Schließen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Look asked;
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                    asked = look_of(box);
                    box->defaultButton()->click();
                }
        });
        qt.message_box(c.symbol, c.text, c.default_button, c.buttons);
        ASSERT_FALSE(asked.labels.isEmpty());

        const int n = qt.show_box(c.symbol, c.text, c.default_button, c.buttons);
        ASSERT_GT(n, 0);
        QMessageBox* box = qt.shown_box(n);
        ASSERT_NE(box, nullptr);
        QCoreApplication::processEvents();
        EXPECT_TRUE(box->isVisible());
        EXPECT_EQ(look_of(box), asked);
        qt.close_shown_box(n);
    }
    // One case spelled out, so that a wrong look in both boxes shows too.
    const int n = qt.show_box(2, "Erste Zeile|zweite Zeile", 3, "Eins|Zwei|Drei|Vier");
    ASSERT_NE(qt.shown_box(n), nullptr);
    const Look l = look_of(qt.shown_box(n));
    EXPECT_EQ(l.icon, QMessageBox::Question);
    EXPECT_EQ(l.title, "Brontal");
    EXPECT_EQ(l.text, "Erste Zeile\nzweite Zeile");
    EXPECT_EQ(l.labels, (QStringList{"Eins", "Zwei", "Drei", "Vier"}));
    EXPECT_EQ(l.default_button, 3);
}

// Its buttons are disabled; presses, Escape, Return and close requests leave it up and give
// the game no event; it belongs to the main window, asks the desktop not to give it the
// keyboard, and the main window still takes presses and keys.
TEST_F(QtShownBox, TakesNoInputAndStaysAboveTheMainWindow) {
    const int n = qt.show_box(2, "Schießt Anna?", 1, "Ja|Nein");
    QMessageBox* box = qt.shown_box(n);
    ASSERT_NE(box, nullptr);
    QCoreApplication::processEvents();
    drain();
    for (QAbstractButton* b : box->buttons())
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    QWidget* main = qt.window_widget(ui::kMainWindow);
    ASSERT_NE(box->windowHandle(), nullptr);
    EXPECT_EQ(box->windowHandle()->transientParent(), main->windowHandle());
    EXPECT_TRUE(box->windowFlags() & Qt::WindowDoesNotAcceptFocus);

    try_to_answer(box);
    QCoreApplication::processEvents();
    EXPECT_EQ(qt.shown_box(n), box);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->result(), 0);
    EXPECT_EQ(box->clickedButton(), nullptr);
    EXPECT_TRUE(drain().empty());

    // The main window still takes a press and an arrow key.
    QTest::mouseClick(canvas(), Qt::LeftButton, {}, QPoint(20, 30));
    QTest::keyClick(main, Qt::Key_Left);
    std::vector<int> kinds;
    for (const EventRecord& e : drain()) kinds.push_back(e.kind);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), ui::kPress), 1);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), ui::kKeyPress), 1);
    EXPECT_TRUE(box->isVisible());
}

// A box up and a player trying to answer it do not end the game's wait.
TEST_F(QtShownBox, DoesNotEndAWait) {
    const int n = qt.show_box(1, "Warten", 1, "Ja|Nein");
    ASSERT_NE(qt.shown_box(n), nullptr);
    QCoreApplication::processEvents();
    drain();
    QTimer::singleShot(50, [&] {
        if (QMessageBox* box = qt.shown_box(n)) try_to_answer(box);
    });
    const int64_t start = qt.clock_ms();
    qt.idle(300);
    EXPECT_GE(qt.clock_ms() - start, 250);
    EXPECT_FALSE(qt.input_pending());
    EXPECT_TRUE(drain().empty());
    EXPECT_NE(qt.shown_box(n), nullptr);
    // A key on the main window ends the wait, as input.
    QTimer::singleShot(50,
                       [&] { QTest::keyClick(qt.window_widget(ui::kMainWindow), Qt::Key_Left); });
    const int64_t again = qt.clock_ms();
    qt.idle(2000);
    EXPECT_LT(qt.clock_ms() - again, 1000);
    EXPECT_TRUE(qt.input_pending());
}

// Boxes close by their numbers, each on its own; other numbers do nothing, and the boxes
// left go with the platform.
TEST_F(QtShownBox, SeveralCloseIndependentlyByNumber) {
    const int first = qt.show_box(2, "Erste Frage", 1, "Ja|Nein");
    const int second = qt.show_box(4, "Zweite Frage", 2, "Eins|Zwei");
    EXPECT_GT(first, 0);
    EXPECT_GT(second, 0);
    EXPECT_NE(first, second);
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes_showing("Erste Frage"), 1);
    EXPECT_EQ(boxes_showing("Zweite Frage"), 1);

    for (int unknown : {0, -1, first + second + 100}) qt.close_shown_box(unknown);
    EXPECT_EQ(boxes_showing("Erste Frage"), 1);
    EXPECT_EQ(boxes_showing("Zweite Frage"), 1);

    const QPointer<QMessageBox> gone = qt.shown_box(first);
    qt.close_shown_box(first);
    QCoreApplication::processEvents();
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(qt.shown_box(first), nullptr);
    EXPECT_EQ(boxes_showing("Erste Frage"), 0);
    EXPECT_EQ(boxes_showing("Zweite Frage"), 1);
    qt.close_shown_box(first);  // a second time
    EXPECT_EQ(boxes_showing("Zweite Frage"), 1);

    const int third = qt.show_box(0, "Dritte Frage", 1, "");
    EXPECT_NE(third, first);
    EXPECT_NE(third, second);
    qt.close_shown_box(second);
    EXPECT_EQ(boxes_showing("Zweite Frage"), 0);
    EXPECT_EQ(boxes_showing("Dritte Frage"), 1);

    QPointer<QMessageBox> left;
    {
        qtplatform::QtServices other;
        left = other.shown_box(other.show_box(0, "Bleibt", 1, ""));
        ASSERT_FALSE(left.isNull());
    }
    EXPECT_TRUE(left.isNull());
}

// While a shown box is up, a real question still works and is answered as ever.
TEST_F(QtShownBox, AMessageBoxIsStillAnsweredWhileOneIsUp) {
    const int n = qt.show_box(2, "Schießt Anna?", 1, "Ja|Nein");
    ASSERT_NE(qt.shown_box(n), nullptr);
    QTimer::singleShot(50, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w);
                box && box->isVisible() && box != qt.shown_box(n))
                for (QAbstractButton* b : box->buttons())
                    if (b->text() == "Drei") b->click();
    });
    EXPECT_EQ(qt.message_box(2, "Weiter?", 1, "Eins|Zwei|Drei"), 3);
    EXPECT_TRUE(qt.shown_box(n)->isVisible());
}

}  // namespace
