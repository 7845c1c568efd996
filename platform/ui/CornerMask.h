#pragma once

#include <QColor>
#include <QWidget>

namespace ui {

// Rounds the corners of the widgets beneath it: covers what lies outside a
// continuous-corner rectangle of its own size with the background colour. Child
// widgets cannot be clipped to a smooth curve, so a view that must show its children
// inside rounded corners lays this over them. Lets every mouse event through.
class CornerMask : public QWidget {
    Q_OBJECT
public:
    CornerMask(qreal cornerRadius, QColor background, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal radius_;
    QColor background_;
};

} // namespace ui
