// The game's windows themselves: the title, main and dialog windows opened, shown, closed,
// enabled and raised, their sizes and places, and the main window's scroll bars.
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <algorithm>
#include <utility>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/qt/qt_services.h"

namespace qtplatform {

StepScrollBar* QtServices::new_scroll_bar(Qt::Orientation o, int win, int id, QWidget* parent) {
    auto* bar = new StepScrollBar(
        o,
        [this, win, id](int kind, int message, QPoint at, int pos) {
            ui::EventRecord e;
            e.kind = kind;
            e.message = message;
            e.point_x = at.x();
            e.point_y = at.y();
            e.window = win;
            e.control_id = id;
            if (ui::is_thumb_kind(kind)) e.scroll_pos = pos;
            queue_.push(e);
        },
        parent);
    bar->setSingleStep(1);
    bar->setPageStep(1);
    return bar;
}

// Called by start-up (title and main window) and by the dialogs.
void QtServices::open_window(int win, ui::WindowStyle style, const std::string& title, ui::Rect r) {
    close_window(win);
    GameWindow gw;
    gw.style = style;
    QWidget* frame = nullptr;
    if (style == ui::WindowStyle::Main) {
        gw.canvas = new Canvas(win, &main_picture_, &own_repaint_, &queue_);
        gw.canvas->set_finish(
            [this](const QRect& shown, const auto& show) { render_pending(shown, show); });
        gw.vbar = new_scroll_bar(Qt::Vertical, win, 0, nullptr);
        gw.hbar = new_scroll_bar(Qt::Horizontal, win, 0, nullptr);
        auto* main = new MainFrame(gw.canvas, gw.vbar, gw.hbar);
        main->resize(r.w, r.h);
        main->lay_out();
        Canvas* canvas = gw.canvas;
        if (main_picture_.isNull()) {
            main_picture_ = QImage(std::max(1, canvas->width()), std::max(1, canvas->height()),
                                   QImage::Format_RGB32);
            main_picture_.fill(Qt::white);
        }
        frame = main;
    } else if (style == ui::WindowStyle::Title) {
        title_picture_ = QImage(std::max(1, r.w), std::max(1, r.h), QImage::Format_RGB32);
        title_picture_.fill(Qt::white);
        auto* canvas = new Canvas(win, &title_picture_, &own_repaint_, &queue_);
        // A close box, so a player who started the game by mistake can leave at once.
        canvas->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowCloseButtonHint);
        canvas->setFixedSize(r.w, r.h);
        gw.canvas = canvas;
        frame = canvas;
    } else {
        frame = new DialogFrame;
        frame->setFixedSize(r.w, r.h);
    }
    frame->setWindowTitle(QString::fromStdString(title));
    frame->move(r.x, r.y);
    gw.frame = frame;
    windows_[win] = std::move(gw);
    // The title window appears with its picture already drawn (its first copy shows it), so
    // the player never sees it empty.
    if (style != ui::WindowStyle::Title) show(windows_[win]);
}

void QtServices::set_window_title(int win, const std::string& title) {
    if (GameWindow* w = find(win)) w->frame->setWindowTitle(QString::fromStdString(title));
}

void QtServices::show_window(int win) {
    if (GameWindow* w = find(win)) show(*w);
}

void QtServices::show_maximised(int win) {
    if (GameWindow* w = find(win)) show(*w, true);
}

// Called by start-up, the program end and the dialogs; the window's waiting events go too.
void QtServices::close_window(int win) {
    auto it = windows_.find(win);
    if (it == windows_.end()) return;
    delete it->second.frame.data();
    windows_.erase(it);
    queue_.drop(win);
    if (win != ui::kTitleWindow) return;
    title_picture_ = QImage();
#if defined(__GLIBC__)
    // The title picture and the set-up dialogs are gone for good: their pages go back.
    malloc_trim(0);
#endif
}

bool QtServices::window_exists(int win) {
    return find(win) != nullptr;
}

void QtServices::enable_window(int win, bool enabled) {
    if (GameWindow* w = find(win)) w->frame->setEnabled(enabled);
}

bool QtServices::window_enabled(int win) {
    GameWindow* w = find(win);
    return w && w->frame->isEnabled();
}

// Called by every repaint of the main window. Open dialogs stay above it and keep the focus,
// as dialogs owned by the main window would; the shown boxes stay above them.
void QtServices::bring_to_front(int win) {
    GameWindow* w = find(win);
    if (!w || !w->frame->isVisible()) return;
    w->frame->raise();
    if (win == ui::kMainWindow)
        for (auto& [id, d] : windows_)
            if (id >= ui::kFirstDialogWindow && d.frame && d.frame->isVisible()) d.frame->raise();
    for (auto& [n, box] : shown_boxes_) box->raise();
}

ui::Size QtServices::screen_size() {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? ui::Size{s->geometry().width(), s->geometry().height()} : ui::Size{};
}

ui::Size QtServices::client_origin(int win) {
    QWidget* c = client_widget(win);
    if (!c) return {};
    const QPoint p = c->mapToGlobal(QPoint(0, 0));
    return {p.x(), p.y()};
}

// Called by the dialog event handler to find the scroll bar under a press.
ui::WindowAt QtServices::window_at(int screen_x, int screen_y) {
    QWidget* w = QApplication::widgetAt(screen_x, screen_y);
    if (!w) return {};
    const int win = window_id(w->window());
    if (!win) return {};
    return {win, control_id(w)};
}

void QtServices::set_main_scroll_range(bool vertical, int low, int high) {
    if (GameWindow* w = find(ui::kMainWindow)) (vertical ? w->vbar : w->hbar)->setRange(low, high);
}

void QtServices::set_main_scroll_pos(bool vertical, int pos) {
    if (GameWindow* w = find(ui::kMainWindow)) (vertical ? w->vbar : w->hbar)->setValue(pos);
}

int QtServices::main_scroll_pos(bool vertical) {
    GameWindow* w = find(ui::kMainWindow);
    return w ? (vertical ? w->vbar : w->hbar)->value() : 0;
}

}  // namespace qtplatform
