/*
 * Offers wheel events to a callback ahead of the widgets. Showing and hiding both go through
 * viewDidMoveToWindow, which keeps at most one application filter installed. While it is in place,
 * eventFilter turns a window's wheel event into a delta, and the callback's result decides whether
 * the event stops there.
 */
#include "Marrowvane/main-window/compare/MonitorView.h"

#include <QApplication>
#include <QWheelEvent>

MonitorView::MonitorView(OnScroll onScroll, QWidget* parent) : QWidget(parent), onScroll_(std::move(onScroll)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    resize(0, 0);
}

MonitorView::~MonitorView() { viewDidMoveToWindow(nullptr); }

double MonitorView::verticalDelta(const QWheelEvent& event) {
    if (!event.pixelDelta().isNull())
        return event.pixelDelta().y();
    // An ordinary notch reports 120, and 120 / 12.0 gives 10; a finer wheel step of 30 gives 2.5.
    return event.angleDelta().y() / 12.0;
}

void MonitorView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    viewDidMoveToWindow(window());
}

void MonitorView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    viewDidMoveToWindow(nullptr);
}

void MonitorView::viewDidMoveToWindow(QWidget* window) {
    if (isInstalled_) {
        qApp->removeEventFilter(this);
        isInstalled_ = false;
        monitor_ = nullptr;
    }
    if (!window || !qApp)
        return;
    qApp->installEventFilter(this);
    isInstalled_ = true;
    monitor_ = window;
}

bool MonitorView::eventFilter(QObject* watched, QEvent* event) {
    // A wheel event reaches the application's filters once for the native window and
    // again for each widget it is offered to; the window's delivery comes first.
    if (event->type() != QEvent::Wheel || !watched->isWindowType())
        return false;
    const double delta = verticalDelta(*static_cast<QWheelEvent*>(event));
    // A zero delta, as from a purely horizontal scroll, or an empty callback lets the event
    // through.
    return delta != 0 && onScroll_ && onScroll_(delta);
}
