// The platform's table of the game's windows: a window by its number, its client widget and
// controls, the number of a widget, and a window shown. Calls no other part of the platform.
#include <QVariant>
#include <QWidget>

#include "platform/qt/qt_services.h"

namespace qtplatform {

GameWindow* QtServices::find(int win) {
    auto it = windows_.find(win);
    return it == windows_.end() || !it->second.frame ? nullptr : &it->second;
}

QWidget* QtServices::control(int win, int id) {
    GameWindow* w = find(win);
    if (!w) return nullptr;
    auto it = w->controls.find(id);
    return it == w->controls.end() ? nullptr : it->second;
}

QWidget* QtServices::window_widget(int win) {
    GameWindow* w = find(win);
    return w ? w->frame.data() : nullptr;
}

QWidget* QtServices::control_widget(int win, int id) {
    return control(win, id);
}

QWidget* QtServices::client_widget(int win) {
    GameWindow* w = find(win);
    if (!w) return nullptr;
    return w->style == ui::WindowStyle::Main ? w->canvas : w->frame.data();
}

int QtServices::window_id(const QWidget* top) const {
    for (const auto& [win, w] : windows_)
        if (w.frame == top) return win;
    return ui::kNoWindow;
}

int QtServices::control_id(const QWidget* w) {
    for (; w && !w->isWindow(); w = w->parentWidget()) {
        QVariant id = w->property(kControlIdProperty);
        if (id.isValid()) return id.toInt();
    }
    return 0;
}

void QtServices::show(GameWindow& w, bool maximised) {
    maximised ? w.frame->showMaximized() : w.frame->show();
    w.just_shown = true;
}

ui::Size QtServices::client_size(int win) {
    QWidget* c = client_widget(win);
    return c ? ui::Size{c->width(), c->height()} : ui::Size{};
}

}  // namespace qtplatform
