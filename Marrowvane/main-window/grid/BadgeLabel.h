#pragma once

#include <QWidget>

namespace ui {
class RollingDigitsLabel;
}

// A figure after conversion on a "Theme" capsule: the text padded by 6 points left
// and right and 2 points top and bottom, on a rounded rectangle of radius 10 with
// continuous corners. Numbers roll (counting up) from one value to the next; a
// placeholder text appears at once, and so does the first number after it.
class BadgeLabel : public QWidget {
    Q_OBJECT
public:
    explicit BadgeLabel(QWidget* parent = nullptr);

    QString text() const;
    // `rolls`: whether a change from the previous text rolls; false swaps at once.
    void setText(const QString& text, bool rolls);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr int horizontalPadding = 6;
    static constexpr int verticalPadding = 2;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void makeLabel();

    ui::RollingDigitsLabel* label_ = nullptr;
};
