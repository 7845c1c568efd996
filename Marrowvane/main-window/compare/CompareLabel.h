#pragma once

#include "MarrowvaneKit/Size.h"

#include <QWidget>

#include <array>

namespace ui {
class RollingDigitsLabel;
}

// A corner label of the compare view: "Title: name", the byte count and the pixel size
// on three lines of monospaced footnote text, on a dark plate whose inner bottom
// corner is rounded (and whose outer top corner follows the view's own rounding).
// Changed numbers and names roll into place. Passes every mouse event through to the
// view below it.
class CompareLabel : public QWidget {
    Q_OBJECT
public:
    // Which top corner of the view the label sits in.
    enum class Corner { leading, trailing };

    explicit CompareLabel(Corner corner, QWidget* parent = nullptr);

    void setContent(const QString& title, const QString& name, qint64 byteCount, Size pixelSize);

    // The three lines as shown (the first before any eliding).
    QString titleLine() const { return titleLine_; }
    QString byteCountLine() const;
    QString pixelSizeLine() const;

    // "4,032 x 3,024": each side rounded half away from zero, in the locale's grouping.
    static QString pixelSizeText(Size pixelSize, const QLocale& locale);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showTitleLine();

    Corner corner_;
    QString titleLine_;
    std::array<ui::RollingDigitsLabel*, 3> lines_{};
};
