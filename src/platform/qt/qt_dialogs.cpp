// Dialogs built at run time, their controls found by id, and the message box.
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QUrl>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "platform/qt/qt_services.h"

namespace qtplatform {

namespace {
QString text_of(const std::string& s) {
    return QString::fromStdString(s);
}

double luminance(const QColor& c) {
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The style greys disabled texts to almost the light grey of the game's dialogs, where they
// can hardly be read. A grey with a contrast of at least 3 to the background instead: a dark
// one where the background allows, a light one on the dark and red backgrounds.
void readable_disabled_text(QWidget* frame) {
    QPalette pal = frame->palette();
    const QColor background = pal.color(QPalette::Window);
    QColor grey, best;
    for (int g : {96, 80, 64, 48, 176, 192, 208, 224, 240, 255}) {
        grey = QColor(g, g, g);
        if (contrast(grey, background) >= 3) break;
        if (!best.isValid() || contrast(grey, background) > contrast(best, background)) best = grey;
    }
    if (contrast(grey, background) < 3) grey = best;
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        pal.setColor(QPalette::Disabled, role, grey);
    frame->setPalette(pal);
}
}  // namespace

void QtServices::keep_above(QWidget* top, QWidget* owner) {
    if (!owner || !owner->window()->windowHandle()) return;
    top->winId();  // the native window, which carries the owner to the desktop once shown
    if (QWindow* w = top->windowHandle()) w->setTransientParent(owner->window()->windowHandle());
}

QWidget* QtServices::topmost_window() {
    if (box_) return box_;
    for (auto& [win, w] : windows_)
        if (win >= ui::kFirstDialogWindow && w.frame && w.frame->isVisible()) return w.frame;
    for (int win : {ui::kMainWindow, ui::kTitleWindow})
        if (GameWindow* w = find(win); w && w->frame->isVisible()) return w->frame;
    return nullptr;
}

// Called by the openers of the command dialogs; the dialog stays hidden until show_dialog. It
// belongs to the main window, or during game setup to the title window: the desktop keeps it
// above that window, which the opener disables.
void QtServices::create_dialog(int win, const std::string& title, ui::Rect r,
                               const std::string& font_name, int font_height) {
    close_window(win);
    auto* frame = new DialogFrame;
    frame->setWindowTitle(text_of(title));
    frame->setFixedSize(r.w, r.h);
    frame->move(r.x, r.y);
    frame->setFont(game_font(text_of(font_name), font_height));
    readable_disabled_text(frame);
    GameWindow gw;
    gw.style = ui::WindowStyle::Dialog;
    gw.frame = frame;
    gw.owner = find(ui::kMainWindow) ? ui::kMainWindow : ui::kTitleWindow;
    if (GameWindow* owner = find(gw.owner)) keep_above(frame, owner->frame);
    windows_[win] = std::move(gw);
}

void QtServices::raise_dialogs_of(int win) {
    for (auto& [id, d] : windows_)
        if (id >= ui::kFirstDialogWindow && d.owner == win && d.frame && d.frame->isVisible()) {
            d.frame->raise();
            d.frame->activateWindow();
        }
}

namespace {

// A static text, aligned left, centred or right as its style says, wrapped, framed when asked.
QLabel* new_label(const QString& t, int style, QWidget* parent) {
    auto* label = new QLabel(t, parent);
    Qt::Alignment align = Qt::AlignTop | Qt::AlignLeft;
    if (style & ui::kStyleCentre) align = Qt::AlignTop | Qt::AlignHCenter;
    if (style & ui::kStyleRight) align = Qt::AlignTop | Qt::AlignRight;
    label->setAlignment(align);
    label->setWordWrap(true);
    if (style & ui::kStyleBorder) label->setFrameStyle(QFrame::Box | QFrame::Plain);
    return label;
}

// A field of one line or of several, read-only and framed as its style says.
QWidget* new_edit(const QString& t, int style, QWidget* parent) {
    if (style & ui::kStyleMultiLine) {
        auto* edit = new QPlainTextEdit(t, parent);
        edit->setReadOnly(style & ui::kStyleReadOnly);
        if (!(style & ui::kStyleBorder)) edit->setFrameStyle(QFrame::NoFrame);
        return edit;
    }
    auto* edit = new QLineEdit(t, parent);
    edit->setReadOnly(style & ui::kStyleReadOnly);
    edit->setFrame(style & ui::kStyleBorder);
    return edit;
}

}  // namespace

// Called by the dialogs while they are built. A control with the group style starts a new
// radio group; a radio button belongs to the group begun last.
void QtServices::add_control(int win, ui::ControlClass cls, const std::string& text, int id,
                             int style, ui::Rect r) {
    GameWindow* w = find(win);
    if (!w) return;
    QWidget* parent = w->frame;
    const QString t = text_of(text);
    if (style & ui::kStyleGroup) w->group_open = false;
    QWidget* c = nullptr;
    switch (cls) {
        case ui::ControlClass::Static:
            c = new_label(t, style, parent);
            break;
        case ui::ControlClass::Button:
            c = new_button(*w, win, id, t, style);
            break;
        case ui::ControlClass::Edit:
            c = new_edit(t, style, parent);
            // Each change the player types is reported; a text the game sets is not.
            if (auto* line = qobject_cast<QLineEdit*>(c); line && (style & ui::kStyleNotify))
                QObject::connect(line, &QLineEdit::textEdited, line,
                                 [notify = control_clicked(win, id)] { notify(); });
            break;
        case ui::ControlClass::ScrollBar: {
            StepScrollBar* bar =
                new_scroll_bar(r.w >= r.h ? Qt::Horizontal : Qt::Vertical, win, id, parent);
            bar->take_wheel_and_keys();
            c = bar;
            break;
        }
    }
    place_control(*w, c, id, style, r);
}

// A click on control `id` of dialog `win`, queued as the platform reports it.
std::function<void()> QtServices::control_clicked(int win, int id) {
    return [this, win, id] {
        ui::EventRecord e;
        e.kind = ui::kControl;
        const QPoint at = QCursor::pos();
        e.point_x = at.x();
        e.point_y = at.y();
        e.window = win;
        e.control_id = id;
        queue_.push(e);
    };
}

// A radio button of the group begun last, a check box or a push button (the dialog's default
// or cancelling one when its style says so), each reporting its clicks.
QAbstractButton* QtServices::new_button(GameWindow& w, int win, int id, const QString& t,
                                        int style) {
    QWidget* parent = w.frame;
    const std::function<void()> notify = control_clicked(win, id);
    if (style & ui::kStyleRadio) {
        auto* radio = new QRadioButton(t, parent);
        radio->setAutoExclusive(false);
        if (!w.group_open) {
            ++w.groups;
            w.group_open = true;
        }
        w.radio_group[id] = w.groups;
        QObject::connect(radio, &QAbstractButton::clicked, radio, [this, win, id, notify] {
            radio_clicked(win, id);
            notify();
        });
        return radio;
    }
    QAbstractButton* b = nullptr;
    if (style & ui::kStyleCheckBox) {
        b = new QCheckBox(t, parent);
    } else {
        auto* push = new QPushButton(t, parent);
        // Return presses the default button only, never the one with the focus.
        push->setAutoDefault(false);
        push->setDefault(style & ui::kStyleDefault);
        if (style & ui::kStyleDefault) w.default_button = push;
        if (style & ui::kStyleCancel) w.cancel_button = push;
        b = push;
    }
    QObject::connect(b, &QAbstractButton::clicked, b, notify);
    return b;
}

// The control at its place with its id and its focus, in place of any earlier one of that id;
// shown at once in a dialog already on screen.
void QtServices::place_control(GameWindow& w, QWidget* c, int id, int style, ui::Rect r) {
    c->setGeometry(r.x, r.y, r.w, r.h);
    c->setProperty(kControlIdProperty, id);
    if (style & ui::kStyleTabStop) {
        c->setFocusPolicy(Qt::StrongFocus);
        if (!w.first_tab_stop) w.first_tab_stop = c;
    } else if (c->focusPolicy() != Qt::NoFocus) {
        c->setFocusPolicy(Qt::ClickFocus);
    }
    delete w.controls[id];  // a second control with the same id replaces the first
    w.controls[id] = c;
    if (w.frame->isVisible()) c->show();
}

// A radio button clicked by the player switches off the others of its group.
void QtServices::radio_clicked(int win, int id) {
    GameWindow* w = find(win);
    if (!w) return;
    const int group = w->radio_group[id];
    for (auto [other, g] : w->radio_group)
        if (g == group)
            if (auto* b = qobject_cast<QAbstractButton*>(control(win, other)))
                b->setChecked(other == id);
}

void QtServices::show_dialog(int win) {
    GameWindow* w = find(win);
    if (!w) return;
    w->frame->show();
    w->frame->raise();
    w->frame->activateWindow();
    if (w->first_tab_stop) w->first_tab_stop->setFocus(Qt::OtherFocusReason);
}

void QtServices::set_background(int win, ui::Color c) {
    GameWindow* w = find(win);
    if (!w) return;
    QPalette pal = w->frame->palette();
    pal.setColor(QPalette::Window, QColor(c.r, c.g, c.b));
    w->frame->setPalette(pal);
    w->frame->setAutoFillBackground(true);
    readable_disabled_text(w->frame);
}

void QtServices::set_control_text(int win, int id, const std::string& text) {
    QWidget* c = control(win, id);
    const QString t = text_of(text);
    if (auto* label = qobject_cast<QLabel*>(c))
        label->setText(t);
    else if (auto* button = qobject_cast<QAbstractButton*>(c))
        button->setText(t);
    else if (auto* line = qobject_cast<QLineEdit*>(c)) {
        line->setText(t);
        // A line longer than its field (the invitation to pass on) shows its beginning, unless
        // the player is typing in it.
        if (!line->hasFocus()) line->setCursorPosition(0);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(c))
        plain->setPlainText(t);
}

std::string QtServices::control_text(int win, int id) {
    QWidget* c = control(win, id);
    if (auto* label = qobject_cast<QLabel*>(c)) return label->text().toStdString();
    if (auto* button = qobject_cast<QAbstractButton*>(c)) return button->text().toStdString();
    if (auto* line = qobject_cast<QLineEdit*>(c)) return line->text().toStdString();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(c)) return plain->toPlainText().toStdString();
    return "";
}

// Setting one radio button leaves the others of its group as they are.
void QtServices::set_check(int win, int id, int state) {
    if (auto* b = qobject_cast<QAbstractButton*>(control(win, id)))
        if (b->isCheckable()) b->setChecked(state != 0);
}

int QtServices::check(int win, int id) {
    auto* b = qobject_cast<QAbstractButton*>(control(win, id));
    return b && b->isChecked() ? 1 : 0;
}

void QtServices::set_scroll_range(int win, int id, int low, int high) {
    if (auto* bar = qobject_cast<QScrollBar*>(control(win, id))) bar->setRange(low, high);
}

void QtServices::set_scroll_pos(int win, int id, int pos) {
    if (auto* bar = qobject_cast<QScrollBar*>(control(win, id))) bar->setValue(pos);
}

int QtServices::scroll_pos(int win, int id) {
    auto* bar = qobject_cast<QScrollBar*>(control(win, id));
    return bar ? bar->value() : 0;
}

void QtServices::enable_control(int win, int id, bool enabled) {
    if (QWidget* c = control(win, id)) c->setEnabled(enabled);
}

// Called by the set-up for the picture of the battlefield chosen.
void QtServices::set_control_picture(int win, int id, int pic) {
    auto* label = qobject_cast<QLabel*>(control(win, id));
    if (!label) return;
    const QImage* img = pic ? picture(pic) : nullptr;
    if (!img) {
        label->clear();
        return;
    }
    label->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    label->setPixmap(QPixmap::fromImage(*img));
}

bool QtServices::blocked_by_box(QObject* obj, QEvent* ev) {
    if (!box_ || !obj->isWidgetType()) return false;
    const QEvent::Type t = ev->type();
    if (!ev->isInputEvent() && t != QEvent::Shortcut) return false;
    if (static_cast<QWidget*>(obj)->window() == box_) return false;
    if (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick) {
        box_->raise();
        box_->activateWindow();
    }
    return true;
}

// Called for a close request of the main or the title window while a box is up.
void QtServices::answer_box_by_default() {
    if (box_ && box_->defaultButton()) box_->defaultButton()->click();
}

// All buttons share one role so that every desktop keeps them in the game's order.
std::vector<QPushButton*> QtServices::dress_box(QMessageBox& box, int symbol,
                                                const std::string& text, int default_button,
                                                const std::string& buttons) {
    static constexpr QMessageBox::Icon kIcons[] = {QMessageBox::NoIcon,      QMessageBox::Warning,
                                                   QMessageBox::Question,    QMessageBox::Critical,
                                                   QMessageBox::Information, QMessageBox::NoIcon};
    box.setIcon(symbol >= 0 && symbol <= 5 ? kIcons[symbol] : QMessageBox::NoIcon);
    box.setWindowTitle("Brontal");
    box.setTextFormat(Qt::PlainText);
    box.setText(text_of(text).replace('|', '\n'));
    if (symbol == 5) {
        const QIcon icon = qApp->windowIcon().isNull()
                               ? qApp->style()->standardIcon(QStyle::SP_DesktopIcon)
                               : qApp->windowIcon();
        box.setIconPixmap(icon.pixmap(32, 32));
    }
    QStringList labels = text_of(buttons).split('|');
    if (buttons.empty()) labels = {"OK"};
    std::vector<QPushButton*> added;
    for (const QString& label : labels)
        added.push_back(box.addButton(label, QMessageBox::AcceptRole));
    const int n = static_cast<int>(added.size());
    const int fallback = default_button >= 1 && default_button <= n ? default_button : 1;
    box.setDefaultButton(added[fallback - 1]);
    box.setEscapeButton(added[fallback - 1]);
    box.setWindowModality(Qt::NonModal);
    return added;
}

// Called by every question the game asks; closing the box otherwise answers the default
// button. The box is not modal to Qt, which would drop the close requests of the windows it
// blocks (an all-computer game with a box after every turn could then never be closed): the
// event watcher keeps input from the other windows instead, and a close request of the main
// window answers the box and reaches the game.
int QtServices::message_box(int symbol, const std::string& text, int default_button,
                            const std::string& buttons) {
    QMessageBox box;
    const std::vector<QPushButton*> added = dress_box(box, symbol, text, default_button, buttons);
    const int n = static_cast<int>(added.size());
    keep_above(&box, topmost_window());
    QEventLoop loop;
    QObject::connect(&box, &QDialog::finished, &loop, &QEventLoop::quit);
    const QPointer<QWidget> active = QApplication::activeWindow();
    const QPointer<QMessageBox> outer = box_;
    const QPointer<QWidget> outer_modal = modal_;
    box_ = &box;
    modal_ = &box;
    box.show();
    box.raise();
    box.activateWindow();
    // The game waits for the player's answer: for the program tests as any wait for input.
    trace("box");
    trace("idle");
    input_unanswered_ = false;
    if (box.isVisible()) loop.exec();
    box_ = outer;
    modal_ = outer_modal;
    if (active && active->isVisible()) active->activateWindow();
    for (int k = 0; k < n; ++k)
        if (box.clickedButton() == added[k]) return k + 1;
    return default_button;
}

// Called while another computer's player answers the question. The game goes on meanwhile:
// the box neither waits nor takes the keyboard from the window the player was in.
int QtServices::show_box(int symbol, const std::string& text, int default_button,
                         const std::string& buttons) {
    auto box = std::make_unique<QMessageBox>();
    for (QPushButton* b : dress_box(*box, symbol, text, default_button, buttons))
        b->setEnabled(false);
    // After the modality, which sets the window's flags anew.
    box->setAttribute(Qt::WA_ShowWithoutActivating);
    box->setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    keep_above(box.get(), topmost_window());
    box->show();
    box->raise();
    const int number = next_shown_box_++;
    shown_boxes_[number] = std::move(box);
    return number;
}

void QtServices::close_shown_box(int box) {
    const auto it = shown_boxes_.find(box);
    if (it == shown_boxes_.end()) return;
    const std::unique_ptr<QMessageBox> gone = std::move(it->second);
    shown_boxes_.erase(it);
    gone->hide();
}

QMessageBox* QtServices::shown_box(int box) const {
    const auto it = shown_boxes_.find(box);
    return it == shown_boxes_.end() ? nullptr : it->second.get();
}

bool QtServices::held_by_shown_box(QObject* obj, QEvent* ev) const {
    if (shown_boxes_.empty() || !obj->isWidgetType()) return false;
    const QEvent::Type t = ev->type();
    if (!ev->isInputEvent() && t != QEvent::Shortcut && t != QEvent::Close) return false;
    const QWidget* top = static_cast<QWidget*>(obj)->window();
    for (const auto& [n, box] : shown_boxes_)
        if (box.get() == top) {
            if (t == QEvent::Close) ev->ignore();
            return true;
        }
    return false;
}

// The desktop's own file dialog may live in another process; Qt's own one behaves the same on
// every desktop and under a bare X server.
std::string QtServices::choose_file(const std::string& title) {
    QFileDialog dialog(nullptr, text_of(title));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters(
        {QStringLiteral("Zugdateien (*.brz)"), QStringLiteral("Alle Dateien (*)")});
    const QPointer<QWidget> active = QApplication::activeWindow();
    const QPointer<QWidget> outer_modal = modal_;
    modal_ = &dialog;
    dialog.show();
    // The game waits for the player's choice: for the program tests as any wait for input.
    trace("idle");
    input_unanswered_ = false;
    const int result = dialog.exec();
    modal_ = outer_modal;
    if (active && active->isVisible()) active->activateWindow();
    if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return "";
    return dialog.selectedFiles().front().toStdString();
}

// Called at the end of a turn by mail: the folder of the turn file in the file manager.
void QtServices::open_folder(const std::string& path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

}  // namespace qtplatform
