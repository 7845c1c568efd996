#pragma once

#include <QWidget>

class Progress;
namespace ui {
class RollingDigitsLabel;
}

// The status line in the window's top-right corner: the counting text of Progress
// ("Imported 3/10 images") in the gray monospaced footnote style, its changed digits
// rolling upwards. Empty while nothing is imported or converted.
class StatusText : public QWidget {
    Q_OBJECT
public:
    explicit StatusText(Progress& progress, QWidget* parent = nullptr);

    QString text() const;
    QSize sizeHint() const override;

    static constexpr int frameHeight = 32;

private:
    void follow();

    Progress& progress_;
    ui::RollingDigitsLabel* label_;
};
