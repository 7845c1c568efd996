#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QWheelEvent;

// An invisible widget that, while it is shown in a window, watches every scroll-wheel
// event of the application before any widget sees it (one application event filter)
// and withholds the events its callback handles. The filter is installed when the
// widget is shown in a window, replaced when it is shown in another one and removed
// when it is hidden or destroyed; events of other windows are offered too, so the
// callback decides by where the pointer is.
class MonitorView : public QWidget {
    Q_OBJECT
public:
    // Called with the vertical delta of each wheel event that has one, in points
    // (an ordinary mouse notch counts 10); returns true when it handled the event.
    using OnScroll = std::function<bool(double delta)>;

    explicit MonitorView(OnScroll onScroll, QWidget* parent = nullptr);
    ~MonitorView() override;

    // The window whose placement installed the filter; none while none is installed.
    QWidget* monitoredWindow() const { return monitor_; }

    // The vertical delta in points: a touchpad's pixel delta as it is, else the wheel's
    // angle in eighths of a degree scaled so that one 15-degree notch gives 10.
    static double verticalDelta(const QWheelEvent& event);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Installs or removes the filter for the window the widget is in now (none: hidden).
    void viewDidMoveToWindow(QWidget* window);

    OnScroll onScroll_;
    QPointer<QWidget> monitor_;
    bool isInstalled_ = false;
};
