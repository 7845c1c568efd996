#pragma once

#include <QWidget>

namespace ui {
class RollingDigitsLabel;
class TransitionPlayer;
} // namespace ui

// The compare view's zoom factor ("1.5x") on a small translucent plate. Fades in when
// the zoom rises above 1 and out when it returns to 1; the number rolls as it changes.
class ZoomBadge : public QWidget {
    Q_OBJECT
public:
    explicit ZoomBadge(QWidget* parent = nullptr);

    void setScale(double scale);
    QString text() const;
    // Whether the badge is meant to be seen (it may still be fading).
    bool isPresent() const;

    // One fraction digit in the locale's style, then "x": 1.04 gives "1.0x", 10 "10.0x".
    static QString scaleText(double scale, const QLocale& locale);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ui::RollingDigitsLabel* label_;
    ui::TransitionPlayer* transition_;
    double scale_ = 1;
};
