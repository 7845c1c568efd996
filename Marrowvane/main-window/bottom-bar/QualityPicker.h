#pragma once

#include "Marrowvane/model/Binding.h"
#include "Marrowvane/resources/HapticFeedbackManager.h"

#include <QWidget>

#include <optional>

// The quality control: ten bars of 9 points with 1-point gaps in a black box 99 x 24
// points; bar i stands for i / 10 and is lit while the quality is at least that. A
// click on a bar chooses it; a drag of 10 points or more chooses the bar under the
// pointer (in a gap the bar before it, beyond the box the end bar). Every new value
// ticks; writing the current value again does not. Left/Right (and Home/End) step
// from the keyboard. Holds no state beyond the press under way.
class QualityPicker : public QWidget {
    Q_OBJECT
public:
    explicit QualityPicker(Binding<double> quality, HapticFeedbackManager haptic = HapticFeedbackManager(), QWidget* parent = nullptr);

    // The bar a horizontal position in the box's own coordinates chooses by dragging.
    static int barForDragLocation(qreal x);
    // The bar a click at x lands on; 0 in a gap or outside the bars.
    static int barForClickLocation(qreal x);
    // The left edge of bar i (1 to 10) in the box.
    static int barLeft(int bar);
    // The number of lit bars for a quality.
    static int litBars(double quality);

    void refresh();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr int barWidth = 9;
    static constexpr int barSpacing = 1;
    static constexpr int barCount = 10;
    static constexpr qreal minimumDragDistance = 10;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void setValue(double value);
    void chooseBar(int bar) { setValue(double(bar) / 10.0); }

    Binding<double> quality_;
    HapticFeedbackManager haptic_;
    // The press under way: where it started and whether it has become a drag.
    std::optional<QPointF> pressOrigin_;
    bool isDragging_ = false;
    bool showsFocusRing_ = false;
};
