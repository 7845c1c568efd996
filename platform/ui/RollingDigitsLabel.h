#pragma once

#include <QString>
#include <QWidget>

namespace ui {

class AnimatedValue;

// A one-line text whose changed characters roll instead of being swapped: the part
// between the unchanged beginning and end slides out while the new part slides in,
// upwards when counting up (the new digits come from below) and downwards when
// counting down. Used for every number that changes in place (counters, sizes, zoom).
// The accessible name is the text.
class RollingDigitsLabel : public QWidget {
    Q_OBJECT
public:
    enum class Direction { up, down };

    explicit RollingDigitsLabel(QWidget* parent = nullptr);

    QString text() const { return text_; }
    // Sets the text; a change rolls with the default animation when the widget is
    // shown, and appears at once otherwise.
    void setText(const QString& text);
    void setDirection(Direction direction) { direction_ = direction; }
    void setAlignment(Qt::Alignment alignment);
    void setColor(const QColor& color);
    QColor color() const;
    // Whether a roll is under way (the old and the new text are both drawn).
    bool isRolling() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Parts {
        QString prefix;
        QString oldMiddle;
        QString newMiddle;
        QString suffix;
    };
    static Parts split(const QString& oldText, const QString& newText);

    QString text_;
    QString previous_;
    Direction direction_ = Direction::up;
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
    QColor color_;
    AnimatedValue* roll_;
};

} // namespace ui
