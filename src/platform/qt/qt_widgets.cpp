#include "platform/qt/qt_widgets.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>

namespace qtplatform {

QFont game_font(const QString& family, int height) {
    QFont f(family);
    if (height <= 0) return f;
    f.setPixelSize(height);
    const int line = QFontMetrics(f).height();
    if (line > height) f.setPixelSize(std::max(1, (height * height + line / 2) / line));
    return f;
}

bool EventQueue::pop(ui::EventRecord& e) {
    if (records_.empty()) return false;
    e = records_.front();
    records_.pop_front();
    return true;
}

bool EventQueue::waiting(int win, int kind) const {
    return std::any_of(records_.begin(), records_.end(),
                       [&](const ui::EventRecord& r) { return r.window == win && r.kind == kind; });
}

void EventQueue::drop(int win, int kind) {
    std::erase_if(records_, [&](const ui::EventRecord& r) {
        return r.window == win && (kind == ui::kNoEventKind || r.kind == kind);
    });
}

Canvas::Canvas(int win, QImage* picture, const bool* own_repaint, EventQueue* queue,
               QWidget* parent)
    : QWidget(parent), win_(win), picture_(picture), own_repaint_(own_repaint), queue_(queue) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

// Called by Qt for the window system's paints and for the platform's synchronous copies.
void Canvas::paintEvent(QPaintEvent* e) {
    const QRect r = e->rect();
    QPainter p(this);
    const QRect have = r & picture_->rect();
    if (have != r) p.fillRect(r, Qt::white);
    const auto show = [&](const QRect& part) { p.drawImage(part.topLeft(), *picture_, part); };
    if (finish_)
        finish_(have, show);
    else if (!have.isEmpty())
        show(have);
    if (!*own_repaint_) {
        ui::EventRecord rec;
        rec.kind = ui::kRepaint;
        rec.window = win_;
        rec.rect = {r.x(), r.y(), r.width(), r.height()};
        queue_->push(rec);
    }
}

// Presses are the game's to read (the event record and the mouse state).
void Canvas::mousePressEvent(QMouseEvent* e) {
    e->accept();
}

// A window grown past its picture grows the picture; what was drawn stays.
void Canvas::resizeEvent(QResizeEvent*) {
    if (picture_->isNull() || (picture_->width() >= width() && picture_->height() >= height()))
        return;
    QImage grown(std::max(width(), picture_->width()), std::max(height(), picture_->height()),
                 QImage::Format_RGB32);
    grown.fill(Qt::white);
    QPainter p(&grown);
    p.drawImage(0, 0, *picture_);
    p.end();
    *picture_ = std::move(grown);
}

StepScrollBar::StepScrollBar(Qt::Orientation o, StepHandler on_step, QWidget* parent)
    : QScrollBar(o, parent), on_step_(std::move(on_step)) {
    setContextMenuPolicy(Qt::NoContextMenu);
    connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) {
        if (pressed_) action_ = action;
    });
}

int StepScrollBar::kind_of(int action) const {
    const bool h = orientation() == Qt::Horizontal;
    switch (action) {
        case SliderSingleStepSub:
            return h ? ui::kLineLeft : ui::kLineUp;
        case SliderSingleStepAdd:
            return h ? ui::kLineRight : ui::kLineDown;
        case SliderPageStepSub:
            return h ? ui::kPageLeft : ui::kPageUp;
        case SliderPageStepAdd:
            return h ? ui::kPageRight : ui::kPageDown;
        default:
            return 0;
    }
}

// Qt would repeat a held arrow or trough press: one press makes exactly one step. The style
// would jump the thumb to a middle click, which steps nothing the game keeps: only the left
// button works the bar.
void StepScrollBar::mousePressEvent(QMouseEvent* e) {
    e->accept();
    if (pressed_ || e->button() != Qt::LeftButton) return;
    pressed_ = true;
    action_ = SliderNoAction;
    press_at_ = e->globalPosition().toPoint();
    QScrollBar::mousePressEvent(e);
    setRepeatAction(SliderNoAction);
    if (!e->isAccepted()) pressed_ = false;
}

// The press is reported once its button is up: a thumb drag with where the thumb was let go.
// Another button going up leaves the press alone.
void StepScrollBar::mouseReleaseEvent(QMouseEvent* e) {
    e->accept();
    if (e->button() != Qt::LeftButton) return;
    const bool thumb = isSliderDown();
    QScrollBar::mouseReleaseEvent(e);
    if (!pressed_) return;
    pressed_ = false;
    const int kind =
        thumb ? (orientation() == Qt::Horizontal ? ui::kThumbHorizontal : ui::kThumbVertical)
              : kind_of(action_);
    if (kind) on_step_(kind, ui::kLeftButtonDown, press_at_, value());
}

// Qt delivers the second press of a double click as a double click only: it is a press too.
void StepScrollBar::mouseDoubleClickEvent(QMouseEvent* e) {
    mousePressEvent(e);
}

void StepScrollBar::step_without_press(int action) {
    if (const int kind = kind_of(action)) on_step_(kind, 0, mapToGlobal(rect().center()), value());
}

// On a bar that does not take them, keys and the wheel change nothing the game keeps.
void StepScrollBar::keyPressEvent(QKeyEvent* e) {
    if (!wheel_and_keys_ || (e->modifiers() & ~Qt::KeypadModifier)) {
        e->ignore();
        return;
    }
    int action = SliderNoAction;
    switch (e->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            action = SliderSingleStepSub;
            break;
        case Qt::Key_Right:
        case Qt::Key_Down:
            action = SliderSingleStepAdd;
            break;
        case Qt::Key_PageUp:
            action = SliderPageStepSub;
            break;
        case Qt::Key_PageDown:
            action = SliderPageStepAdd;
            break;
        default:
            e->ignore();
            return;
    }
    e->accept();
    if (!e->isAutoRepeat() && !pressed_) step_without_press(action);
}

// A notch is 120 eighths of a degree; a fine wheel or a touch pad adds up smaller turns. Turning
// down or right goes towards the end of the bar, as Qt's own scroll bars go.
void StepScrollBar::wheelEvent(QWheelEvent* e) {
    if (!wheel_and_keys_) {
        e->ignore();
        return;
    }
    e->accept();
    const QPoint turn = e->angleDelta();
    int towards_start = turn.y() != 0 ? turn.y() : turn.x();
    if (e->inverted()) towards_start = -towards_start;
    if (pressed_) return;
    wheel_turned_ += towards_start;
    for (; wheel_turned_ >= 120; wheel_turned_ -= 120) step_without_press(SliderSingleStepSub);
    for (; wheel_turned_ <= -120; wheel_turned_ += 120) step_without_press(SliderSingleStepAdd);
}

MainFrame::MainFrame(Canvas* canvas, StepScrollBar* vbar, StepScrollBar* hbar)
    : canvas_(canvas), vbar_(vbar), hbar_(hbar) {
    canvas_->setParent(this);
    vbar_->setParent(this);
    hbar_->setParent(this);
}

void MainFrame::lay_out() {
    const int e = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int cw = std::max(0, width() - e), ch = std::max(0, height() - e);
    canvas_->setGeometry(0, 0, cw, ch);
    vbar_->setGeometry(cw, 0, e, ch);
    hbar_->setGeometry(0, ch, cw, e);
}

void MainFrame::resizeEvent(QResizeEvent*) {
    lay_out();
}

DialogFrame::DialogFrame()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint) {}

}  // namespace qtplatform
