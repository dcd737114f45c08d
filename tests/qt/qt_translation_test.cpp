// Qt's own dialogs speak German, as the game does: the file dialog of "Zugdatei" shows its
// buttons as "Öffnen" and "Abbrechen". A picture of it is kept as file_dialog.png.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <string>

#include "platform/qt/qt_services.h"

namespace {

TEST(QtTranslation, TheFileDialogSpeaksGerman) {
    qtplatform::QtServices qt;
    ASSERT_TRUE(qtplatform::load_german_translations())
        << "Qt's German translations (qt6-translations-l10n) are not installed";
    QStringList buttons, labels;
    bool seen = false;
    // The dialog is modal: it is looked at and cancelled from within its own loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) dialog = d;
        }
        if (!dialog) return;
        seen = true;
        for (auto* box : dialog->findChildren<QDialogButtonBox*>())
            for (QAbstractButton* b : box->buttons()) buttons << b->text().remove('&');
        for (auto* l : dialog->findChildren<QLabel*>())
            if (l->isVisible()) labels << l->text().remove('&');
        dialog->grab().save(QStringLiteral("file_dialog.png"));
        dialog->reject();
    });
    EXPECT_EQ(qt.choose_file("Zugdatei öffnen"), "");
    ASSERT_TRUE(seen) << "no file dialog was shown";
    EXPECT_TRUE(buttons.contains(QStringLiteral("Öffnen"))) << buttons.join(", ").toStdString();
    EXPECT_TRUE(buttons.contains(QStringLiteral("Abbrechen"))) << buttons.join(", ").toStdString();
    for (const char* english : {"Open", "Cancel"})
        EXPECT_FALSE(buttons.contains(QString::fromLatin1(english))) << english;
    for (const char* english : {"Look in:", "File name:"})
        EXPECT_FALSE(labels.contains(QString::fromLatin1(english))) << english;
}

}  // namespace
