// Events and waits: what happens to the game's windows as event records in the queue, the
// game's steps that take them, and its waits for input.
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QThreadPool>
#include <QTimer>
#include <QTranslator>
#include <algorithm>
#include <utility>

#include "platform/qt/qt_services.h"

namespace qtplatform {

namespace {
int button_message(Qt::MouseButton b) {
    if (b == Qt::LeftButton) return ui::kLeftButtonDown;
    if (b == Qt::RightButton) return 0x204;
    if (b == Qt::MiddleButton) return 0x207;
    return 0;
}
}  // namespace

// Turns what happens to the game's windows into event records: presses anywhere in them, and
// close requests, moves and size changes of the windows themselves. A close request is only
// reported; the game decides whether the window goes. A dialog's close box, and Escape in it,
// press its cancelling button instead; Return presses its default button, wherever the focus.
class EventWatcher : public QObject {
  public:
    explicit EventWatcher(QtServices* s) : s_(s) {}

    bool eventFilter(QObject* obj, QEvent* ev) override {
        if (s_->held_by_shown_box(obj, ev) || s_->blocked_by_box(obj, ev)) return true;
        switch (ev->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:  // Qt's name for the second press of a double click
                s_->input_arrived_ = true;
                traced("press");
                press(obj, static_cast<QMouseEvent*>(ev));
                break;
            case QEvent::MouseButtonRelease:
                s_->input_arrived_ = true;
                traced("release");
                if (static_cast<QMouseEvent*>(ev)->buttons() == Qt::NoButton)
                    s_->pressed_window_ = ui::kNoWindow;
                break;
            case QEvent::KeyPress:
                traced("key");
                return key(obj, static_cast<QKeyEvent*>(ev));
            case QEvent::KeyRelease:
                // Once, where it reaches the window: a button of a box pressed with the space
                // bar acts on it.
                if (obj->isWindowType()) traced("keyup");
                break;
            case QEvent::Close:
                if (int win = frame_id(obj)) {
                    ev->ignore();
                    if (press_button(win, &GameWindow::cancel_button)) return true;
                    push(ui::kCloseAsked, win);
                    if (win == ui::kMainWindow || win == ui::kTitleWindow)
                        s_->answer_box_by_default();
                    return true;
                }
                break;
            case QEvent::Move:
                if (int win = frame_id(obj)) push(ui::kMoved, win);
                break;
            case QEvent::Resize:
                if (int win = frame_id(obj)) push(size_kind(obj), win);
                break;
            case QEvent::WindowStateChange:
                if (int win = frame_id(obj))
                    if (static_cast<QWidget*>(obj)->isMinimized()) push(ui::kMinimised, win);
                break;
            default:
                break;
        }
        return false;
    }

  private:
    // Input for the trace. While a message box or the file dialog waits for its answer, its own
    // loop takes the input and the game's waits see none of it: once the input is handled and
    // the window is still up, the trace says again that the game waits for the player.
    void traced(const char* what) {
        s_->input_unanswered_ = true;
        s_->trace(what);
        if (!s_->modal_ || box_check_queued_) return;
        box_check_queued_ = true;
        QTimer::singleShot(0, this, [this] {
            box_check_queued_ = false;
            if (s_->modal_ && s_->modal_->isVisible() && s_->input_unanswered_) {
                s_->trace("idle");
                s_->input_unanswered_ = false;
            }
        });
    }

    int frame_id(QObject* obj) const {
        return obj->isWidgetType() ? s_->window_id(static_cast<QWidget*>(obj)) : ui::kNoWindow;
    }

    static int size_kind(QObject* obj) {
        auto* w = static_cast<QWidget*>(obj);
        return w->isMinimized() ? ui::kMinimised : w->isMaximized() ? ui::kMaximised : ui::kResized;
    }

    // Clicks the enabled button of dialog `win` that `which` names; false when it has none.
    bool press_button(int win, QPointer<QPushButton> GameWindow::*which) {
        GameWindow* w = s_->find(win);
        if (!w || win < ui::kFirstDialogWindow) return false;
        QPushButton* b = (w->*which).data();
        if (!b) return false;
        if (b->isEnabled() && b->isVisible()) b->click();
        return true;
    }

    void push(int kind, int win) {
        ui::EventRecord e;
        e.kind = kind;
        e.window = win;
        s_->queue_.push(e);
    }

    // The first delivery of a press (Qt passes it on to parents as a new, non-spontaneous
    // event). Scroll bars report their presses themselves, once the button is up.
    void press(QObject* obj, QMouseEvent* me) {
        if (!obj->isWidgetType() || !me->spontaneous()) return;
        auto* w = static_cast<QWidget*>(obj);
        const int win = s_->window_id(w->window());
        if (win && !w->window()->isEnabled()) s_->raise_dialogs_of(win);
        if (!win || !w->isEnabled()) return;
        s_->pressed_window_ = win;
        for (QWidget* c = w; c; c = c->parentWidget())
            if (dynamic_cast<StepScrollBar*>(c)) return;
        ui::EventRecord e;
        e.kind = ui::kPress;
        e.message = button_message(me->button());
        const QPoint at = me->globalPosition().toPoint();
        e.point_x = at.x();
        e.point_y = at.y();
        e.window = win;
        e.control_id = QtServices::control_id(w);
        s_->queue_.push(e);
    }

    // An arrow key on the enabled main window becomes a key record, whatever has the focus
    // there, and goes no further (the scroll bars do not step). A held key repeats only once
    // the game has taken the previous press, so the tank stops soon after the key is let go.
    bool key(QObject* obj, QKeyEvent* ke) {
        if (!obj->isWidgetType()) return false;
        QWidget* top = static_cast<QWidget*>(obj)->window();
        if (s_->window_id(top) >= ui::kFirstDialogWindow) return dialog_key(top, ke);
        if (s_->window_id(top) != ui::kMainWindow || !top->isEnabled()) return false;
        if (ke->modifiers() & ~Qt::KeypadModifier) return false;
        static constexpr std::pair<int, int> kArrows[] = {{Qt::Key_Up, ui::kKeyUp},
                                                          {Qt::Key_Down, ui::kKeyDown},
                                                          {Qt::Key_Left, ui::kKeyLeft},
                                                          {Qt::Key_Right, ui::kKeyRight}};
        int key = 0;
        for (auto [qt_key, game_key] : kArrows)
            if (ke->key() == qt_key) key = game_key;
        if (!key) return false;
        if (ke->isAutoRepeat() && s_->queue_.waiting(ui::kMainWindow, ui::kKeyPress)) return true;
        ui::EventRecord e;
        e.kind = ui::kKeyPress;
        e.window = ui::kMainWindow;
        e.key = key;
        s_->queue_.push(e);
        return true;
    }

    // Return and Enter press a dialog's default button, also from a field of several lines,
    // which would take the line break; Escape presses its cancelling button. A held key does
    // not press again.
    bool dialog_key(QWidget* top, QKeyEvent* ke) {
        const int win = s_->window_id(top);
        const Qt::KeyboardModifiers mods = ke->modifiers();
        const bool enter = (ke->key() == Qt::Key_Return && !mods) ||
                           (ke->key() == Qt::Key_Enter && (mods & ~Qt::KeypadModifier) == 0);
        const bool escape = ke->key() == Qt::Key_Escape && !mods;
        if (!enter && !escape) return false;
        if (ke->isAutoRepeat()) return s_->find(win) != nullptr;
        return press_button(win, enter ? &GameWindow::default_button : &GameWindow::cancel_button);
    }

    QtServices* s_;
    bool box_check_queued_ = false;  // the look whether a message box still waits is due
};

QtServices::QtServices() : watcher_(std::make_unique<EventWatcher>(this)) {
    clock_.start();
    // Qt splits large fills (a scroll bar's gradient) among pooled threads, one per core,
    // which then wait about for half a minute. The game's pictures are small: one helper
    // thread is enough, and it goes soon after the last fill.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    QThreadPool::globalInstance()->setExpiryTimeout(1000);
    font_ = QApplication::font();
    qApp->installEventFilter(watcher_.get());
    load_german_translations();
}

// Qt's own dialogs and buttons (the file dialog of "Zugdatei") speak German as the game does:
// Debian's qt6-translations-l10n holds them. Without it they stay English. Once a program.
bool load_german_translations() {
    static QTranslator* translator = nullptr;
    if (translator) return true;
    auto* t = new QTranslator(qApp);
    if (!t->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"),
                 QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    translator = t;
    return true;
}

QtServices::~QtServices() {
    qApp->removeEventFilter(watcher_.get());
    shown_boxes_.clear();
    for (auto& [win, w] : windows_) delete w.frame.data();
    windows_.clear();
    close_sounds();
    if (hourglass_) QGuiApplication::restoreOverrideCursor();
}

// Called by every step of the game's event loop; never waits.
// A quick click can be pressed and released within one pass, before the game reads the
// mouse. The press handed out with this step's record therefore counts as held for the reads
// of the mouse until the next step begins.
bool QtServices::next_event(ui::EventRecord& e) {
    latched_window_ = ui::kNoWindow;
    latched_buttons_ = 0;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (!queue_.pop(e)) return false;
    if (e.kind == ui::kPress && (e.window == ui::kMainWindow || e.window == ui::kTitleWindow)) {
        QWidget* c = client_widget(e.window);
        const int bit = e.message == ui::kLeftButtonDown ? 1
                        : e.message == 0x204             ? 2
                        : e.message == 0x207             ? 4
                                                         : 0;
        if (c && bit && c->rect().contains(c->mapFromGlobal(QPoint(e.point_x, e.point_y)))) {
            latched_window_ = e.window;
            latched_buttons_ = bit;
            latched_at_ = QPoint(e.point_x, e.point_y);
        }
    }
    return true;
}

// Called by the game's waits when nothing is pending: sleeps in Qt's event loop until a game
// event is queued, a mouse button goes down or up, or the time is up. A held mouse button
// keeps passes coming every 15 ms, so a held press on the direction pad repeats. A mouse state
// that changed since the game last read it (a release already seen, a quick click's press no
// longer counted) ends the wait at once, so the game reads it.
void QtServices::idle(int ms) {
    wait_for_input(ms, ms < 0);
}

void QtServices::idle_for_input(int ms) {
    wait_for_input(ms, true);
}

// A wait of the game's that ends for input. `for_player`: the game has nothing of its own to
// do until the player acts; once nothing is pending, the trace file (BRONTAL_TRACE_FILE) gets
// a line "idle": the program tests wait for it before they look or give the next input.
void QtServices::wait_for_input(int ms, bool for_player) {
    woke_for_input_ = true;
    const int now = held_buttons(read_window_);
    if (now != read_buttons_) {
        read_buttons_ = now;
        return;
    }
    ms = ms < 0 ? -1 : std::max(ms, 1);
    const bool held = QGuiApplication::mouseButtons() != Qt::NoButton;
    if (held) ms = ms < 0 ? 15 : std::min(ms, 15);
    input_arrived_ = false;
    // Keys typed into a dialog's field reach it without ending the wait: their line comes once
    // they are handled.
    bool told = !for_player;
    pump_events(ms, [this, &told, for_player] {
        if (!queue_.empty() || input_arrived_ || net_has_news()) return true;
        if (for_player && (!told || input_unanswered_)) trace("idle");
        told = true;
        input_unanswered_ = false;
        return false;
    });
    // A held button repeats its command: the end of its short wait counts as input too.
    woke_for_input_ = held || !queue_.empty() || input_arrived_ ||
                      QGuiApplication::mouseButtons() != Qt::NoButton;
}

bool QtServices::input_pending() {
    return woke_for_input_;
}

// Called once the game has repainted a window: its waiting repaint events are dropped.
void QtServices::validate_window(int win) {
    queue_.drop(win, 21);
}

}  // namespace qtplatform
