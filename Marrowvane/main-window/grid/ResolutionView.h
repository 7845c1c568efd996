#pragma once

#include "MarrowvaneKit/Size.h"

#include <QWidget>

class BadgeLabel;
class QLabel;
class QLocale;
namespace ui {
class RollingDigitsLabel;
}

// The pixel-size label of a tile: "width x height" of the source and, only when the
// predicted size after conversion differs, " → " and that size as a "Theme" badge,
// in caption 2. The row's figures roll (counting up) when `after` changes.
class ResolutionView : public QWidget {
    Q_OBJECT
public:
    ResolutionView(Size before, Size after, QWidget* parent = nullptr);

    void setSizes(Size before, Size after);

    // "4,032 x 3,024": each side rounded to a whole number (halves away from zero)
    // and grouped in the locale's style.
    static QString text(Size size, const QLocale& locale);
    // Whether the after text is shown: a side that differs, or is not a number.
    static bool showsAfter(Size before, Size after);

    QString beforeText() const;
    // Empty while the after text is hidden.
    QString afterText() const;

private:
    void showSizes(bool rolls);

    Size before_;
    Size after_;
    ui::RollingDigitsLabel* beforeLabel_;
    QLabel* arrow_;
    BadgeLabel* afterBadge_;
};
