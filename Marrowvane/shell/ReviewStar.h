#pragma once

#include <QUrl>
#include <QWidget>

#include <functional>

namespace ui {
class AnimatedValue;
}

// The About window's star: a link to the review page, drawn gray and turning white
// (linearly, in a tenth of a second) while the pointer is over it.
class ReviewStar : public QWidget {
    Q_OBJECT

public:
    using URLOpener = std::function<void(const QUrl&)>;

    explicit ReviewStar(URLOpener openURL, QWidget* parent = nullptr);

    bool isHovering() const { return isHovering_; }
    // The colour drawn now, between gray and white.
    QColor currentColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setHovering(bool hovering);
    void openReviewPage();

    URLOpener openURL_;
    bool isHovering_ = false;
    ui::AnimatedValue* whiteness_;
};
