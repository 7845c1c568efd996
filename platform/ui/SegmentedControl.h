#pragma once

#include <QStringList>
#include <QWidget>

namespace ui {

// The desktop's segmented picker for a toolbar: a row of text segments in one
// rounded track, exactly one chosen. Clicks choose a segment; with keyboard focus,
// Left and Right (and Home/End) move the choice.
class SegmentedControl : public QWidget {
    Q_OBJECT

public:
    explicit SegmentedControl(QStringList segments, QWidget* parent = nullptr);

    int currentIndex() const { return current_; }
    void setCurrentIndex(int index);
    const QStringList& segments() const { return segments_; }
    // Where a segment lies, for tests and accessibility.
    QRect segmentRect(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void currentIndexChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int segmentWidth() const;

    QStringList segments_;
    int current_ = 0;
};

} // namespace ui
