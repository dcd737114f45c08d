// Dialog texts in the game's fonts on the Qt platform: every static text of a dialog fits its
// control on one line, descenders included.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>
#include <vector>

#include "dialogs/dialog_table.h"
#include "platform/qt/qt_services.h"

namespace {

using display::Dialog;

// The id finds the label again after the dialog is built; the other fields go to add_control
// unchanged.
struct StaticText {
    int id;
    const char* text;
    int style;
    ui::Rect rect;
};

TEST(QtDialogFonts, EveryStaticTextFitsItsControl) {
    // The texts and rectangles are written out here, not read from the dialogs, so a changed
    // control must be changed here too.
    const struct {
        Dialog d;
        std::vector<StaticText> texts;
    } cases[] = {
        {Dialog::Fire,
         {{103, "Höhenwinkel 0 - 80°", 0, {10, 10, 200, 20}},
          {104, "Richtung 0-360°", 0, {10, 40, 180, 20}},
          {105, "Pulvermenge kg", 0, {10, 70, 180, 20}},
          {112, "45", ui::kStyleRight, {410, 10, 30, 20}},
          {113, "180", ui::kStyleRight, {410, 40, 30, 20}},
          {114, "15", ui::kStyleRight, {410, 70, 30, 20}}}},
        {Dialog::Order,
         {{100, "Ware", 0, {10, 10, 50, 20}},
          {101, "Bestand", ui::kStyleRight, {100, 10, 50, 20}},
          {103, "Kosten", ui::kStyleRight, {310, 10, 60, 20}},
          {107, "Streugeschoss", 0, {10, 110, 80, 20}},
          {109, "Nebelbombe", 0, {10, 170, 80, 20}},
          {153, "kg", ui::kStyleRight, {150, 50, 20, 20}}}},
    };
    qtplatform::QtServices qt;
    for (const auto& c : cases) {
        const dialogs::DialogLook& look = dialogs::dialog_look(c.d);
        const int win = display::dialog_window(c.d);
        qt.create_dialog(win, look.caption, dialogs::dialog_rect(c.d, 1000, 700),
                         dialogs::kDialogFont, look.font_height);
        for (const StaticText& t : c.texts)
            qt.add_control(win, ui::ControlClass::Static, t.text, t.id, t.style, t.rect);
        // Shown before measuring, so that the labels have the font and contents rectangle they
        // have on screen.
        qt.show_dialog(win);
        qt.set_background(win, look.background);
        for (const StaticText& t : c.texts) {
            SCOPED_TRACE(t.text);
            auto* label = qobject_cast<QLabel*>(qt.control_widget(win, t.id));
            // The cast gives null if the control is no QLabel, and the test stops here before the
            // label is used.
            ASSERT_NE(label, nullptr);
            const QFontMetrics fm(label->font());
            EXPECT_LE(fm.height(), look.font_height) << "the line fits the character height";
            // Keeps a tiny font from passing the fit checks: for a character height of 16 the font
            // needs at least 12 pixels.
            EXPECT_GE(label->font().pixelSize(), look.font_height * 3 / 4);
            const QRect room = label->contentsRect();
            // With word wrap a text too wide for the room grows downwards, so both the containment
            // and the height have to be checked.
            const QRect need =
                fm.boundingRect(room, int(label->alignment()) | Qt::TextWordWrap, label->text());
            EXPECT_TRUE(room.contains(need)) << "needs " << need.width() << " x " << need.height()
                                             << " of " << room.width() << " x " << room.height();
            // Two wrapped lines need about twice the font's height, so a height below that means
            // one line.
            EXPECT_LT(need.height(), 2 * fm.height()) << "one line";
        }
        qt.close_window(win);
    }
}

}  // namespace
