#pragma once

#include <QWidget>

namespace ui {
class AnimatedValue;
}

// The image area's outline: a white 2-point stroke along its rounded edge (the outer
// half cut away by the rounding), solid at rest and dashed [5, 10] while a drop is
// targeted, its dash phase springing from 0 to 100 as the drag arrives. Lets every
// mouse event through.
class DropOutline : public QWidget {
    Q_OBJECT
public:
    explicit DropOutline(QWidget* parent = nullptr);

    void setTargeted(bool targeted);
    bool isDashed() const { return isTargeted_; }
    double dashPhase() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool isTargeted_ = false;
    ui::AnimatedValue* phase_;
};
