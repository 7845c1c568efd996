#pragma once

#include <QVariantAnimation>
#include <QWidget>

namespace ui {

// The circular indeterminate progress indicator: twelve spokes fading around a
// circle. It turns only while it is visible, so a thousand hidden ones cost nothing.
class ActivityIndicator : public QWidget {
    Q_OBJECT
public:
    explicit ActivityIndicator(QWidget* parent = nullptr);

    bool isSpinning() const { return turn_.state() == QAbstractAnimation::Running; }
    QSize sizeHint() const override { return {24, 24}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QVariantAnimation turn_;
};

} // namespace ui
