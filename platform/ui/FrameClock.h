#pragma once

#include <QAbstractAnimation>

namespace ui {

// Ticks once per animation frame of Qt's animation timer (the display's rate) for as
// long as it runs, reporting the time since it started. Per-frame views (effects,
// timelines) draw on its tick; stopping or destroying it ends the ticks at once.
class FrameClock : public QAbstractAnimation {
    Q_OBJECT
public:
    explicit FrameClock(QObject* parent = nullptr);

    int duration() const override { return -1; }

signals:
    void frame(int elapsedMs);

protected:
    void updateCurrentTime(int currentTime) override;
};

} // namespace ui
