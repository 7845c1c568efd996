#pragma once

#include <QPixmap>
#include <QPointF>
#include <QWidget>

#include <optional>

class CompareView;

// The compare view's divider: a bar in the theme colour over the full height with a
// grip handle in its middle that shrinks a little while held. Pressing it shows the
// held look; dragging it 10 points or more moves it under the pointer. From the
// keyboard (it takes focus with Tab) the arrow keys move it by a twentieth of the
// width and Home and End take it to the ends. Presses beside the bar and the handle
// pass through to the view.
class CompareDivider : public QWidget {
    Q_OBJECT
public:
    explicit CompareDivider(CompareView& view);

    // Centres the divider on `x` of the view, over its full height.
    void place(double x, int height);
    // Where the handle is drawn, in the divider's own coordinates.
    QRectF handleRect() const;
    bool isHeld() const;

    static constexpr qreal barWidth = 4;
    static constexpr QSizeF handleSize{24, 64};

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool hits(QPointF point) const;
    const QPixmap& handlePixmap(bool held);
    void updatePointer();

    CompareView& view_;
    std::optional<QPointF> pressLocation_;
    bool isDragStarted_ = false;
    bool showsFocus_ = false;
    QPixmap handle_[2];
    qreal handleRatio_ = 0;
};
