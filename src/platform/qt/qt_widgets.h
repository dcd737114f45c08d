// qt_widgets.h: the widgets behind the game's windows. They never call the game: everything
// the player does becomes an event record in the queue, which the game takes with next_event.
#pragma once

#include <QDialog>
#include <QFont>
#include <QImage>
#include <QScrollBar>
#include <QWidget>
#include <deque>
#include <functional>

#include "ui/services.h"

namespace qtplatform {

// The dynamic property that carries a dialog control's id.
inline constexpr char kControlIdProperty[] = "brontal_control_id";

// The game's font of character height `height` pixels: its line (ascent plus descent) is at
// most that high, so a text fits a control or a line of that height without cut descenders.
// A height of 0 or less leaves Qt's size.
QFont game_font(const QString& family, int height);

// The game events waiting for next_event, oldest first.
class EventQueue {
  public:
    void push(const ui::EventRecord& e) { records_.push_back(e); }
    bool pop(ui::EventRecord& e);
    bool empty() const { return records_.empty(); }
    // True when a record of window `win` and kind `kind` is waiting.
    bool waiting(int win, int kind) const;
    // Drops the waiting records of window `win`; of one kind only when kind is not
    // ui::kNoEventKind.
    void drop(int win, int kind = ui::kNoEventKind);

  private:
    std::deque<ui::EventRecord> records_;
};

// Shows a picture kept by the platform: the main window's client area, or the whole title
// window. A paint that the window system asks for becomes a repaint event for the game; the
// platform's own copies (own_repaint set) do not.
class Canvas : public QWidget {
  public:
    Canvas(int win, QImage* picture, const bool* own_repaint, EventQueue* queue,
           QWidget* parent = nullptr);
    // Finishes the picture for a paint: called with the rectangle to paint and a function that
    // paints a part of it, which it calls for each part as soon as that part is finished.
    using Finish =
        std::function<void(const QRect& shown, const std::function<void(const QRect&)>& show)>;
    void set_finish(Finish finish) { finish_ = std::move(finish); }

  protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

  private:
    int win_;
    QImage* picture_;
    const bool* own_repaint_;
    EventQueue* queue_;
    Finish finish_;
};

// A scroll bar that changes once per press of the left mouse button, however long it is held,
// and reports that press when the button is released: the kind of its last scroll action (or
// the thumb release with its position), the button message and where the press was. Other
// buttons do nothing. A bar that takes the wheel and keys (a dialog's) reports each wheel notch
// and each arrow key as an arrow press, and Page Up and Page Down as a trough press, with
// message 0 and the middle of the bar; a held key does not repeat. The bar itself moves only
// when the game sets it.
class StepScrollBar : public QScrollBar {
  public:
    using StepHandler = std::function<void(int kind, int message, QPoint press_at, int pos)>;
    StepScrollBar(Qt::Orientation o, StepHandler on_step, QWidget* parent);
    void take_wheel_and_keys() { wheel_and_keys_ = true; }

  protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

  private:
    int kind_of(int action) const;
    // Reports one step of the given action as a press without a mouse button.
    void step_without_press(int action);

    StepHandler on_step_;
    bool pressed_ = false;  // one press in progress: further actions are ignored
    int action_ = SliderNoAction;
    QPoint press_at_;
    bool wheel_and_keys_ = false;
    int wheel_turned_ = 0;  // eighths of a degree not yet a whole notch (120)
};

// The main window: a client canvas with a vertical scroll bar at the right and a horizontal
// one at the bottom.
class MainFrame : public QWidget {
  public:
    MainFrame(Canvas* canvas, StepScrollBar* vbar, StepScrollBar* hbar);
    // Places the canvas and the scroll bars for the current size.
    void lay_out();

  protected:
    void resizeEvent(QResizeEvent* e) override;

  private:
    Canvas* canvas_;
    StepScrollBar* vbar_;
    StepScrollBar* hbar_;
};

// A dialog window of the game: a caption with a close box, no maximise box, a fixed size. The
// platform's event watcher gives Return to the default push button and Escape and the close
// box to the cancelling one; QDialog's own ways of closing do nothing (the game alone closes
// its dialogs).
class DialogFrame : public QDialog {
  public:
    DialogFrame();
    void reject() override {}
};

}  // namespace qtplatform
