#pragma once

#include "Marrowvane/main-window/ContentView.h"

#include <QPointer>
#include <QWidget>

class Progress;
class QVariantAnimation;

// The progress line: a white DottedLine whose dashes march (phase 0 to -12 every half
// second, linear, repeating) while a conversion is under way and stand still at phase
// 0 otherwise. Every change of isConverting starts a fresh line, so an old repeating
// animation never outlives its run.
//
// Its rectangle is 3 points high; the line's rise reaches 56 points above it, so the
// widget covers that band too and lets every mouse event through.
class ContentView::LineWrapper : public QWidget {
public:
    LineWrapper(Progress& progress, QWidget* parent = nullptr);
    ~LineWrapper() override;

    // Places the 3-point-high line rectangle, in the parent's coordinates.
    void setLineRect(const QRect& rect);
    QRectF lineRect() const;

    double phase() const { return phase_; }
    bool isMarching() const;

    static constexpr int lineHeight = 3;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void startFreshLine();
    // Drops the animation, if any, and puts the line at its rest phase.
    void stopMarching();
    void runPhaseAction();

    Progress& progress_;
    double phase_ = 0;
    QPointer<QVariantAnimation> marching_;
};
