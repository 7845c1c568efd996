/*
 * Checks the geometry of rounded rectangles and the pens made from stroke styles. Paths are probed
 * with points just inside and outside the expected outline, while clipping and dashes are painted
 * on a small transparent image whose pixels are then read back.
 */
#include "platform/ui/ContinuousRoundedRect.h"
#include "platform/ui/StrokeStyle.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

QImage canvas(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

// The continuous corner starts bending before a circular one of the same radius and
// keeps the middle of each edge straight.
TEST(ContinuousRoundedRect, CornerEasesInEarlierThanACircularArc) {
    const QRectF rect(0, 0, 400, 400);
    const QPainterPath continuous = ui::ContinuousRoundedRect(rect, 100).path();
    QPainterPath circular;
    circular.addRoundedRect(rect, 100, 100);

    // The circular arc meets the left edge at y = 100, so two points further down that shape is
    // already straight, while the continuous one is still more than half a point in from the edge.
    const QPointF nearEdgePastArc(0.5, 102); // on the circular shape's straight edge
    EXPECT_TRUE(circular.contains(nearEdgePastArc));
    EXPECT_FALSE(continuous.contains(nearEdgePastArc));

    // Half a point inside the middle of each edge, then two points on a diagonal within the
    // corners.
    for (QPointF inside : {QPointF(200, 0.5), QPointF(0.5, 200), QPointF(399.5, 200), QPointF(200, 399.5),
                           QPointF(40, 40), QPointF(360, 360)})
        EXPECT_TRUE(continuous.contains(inside)) << inside.x() << "," << inside.y();
    for (QPointF outside : {QPointF(1, 1), QPointF(399, 1), QPointF(1, 399), QPointF(399, 399)})
        EXPECT_FALSE(continuous.contains(outside)) << outside.x() << "," << outside.y();
    EXPECT_EQ(continuous.boundingRect(), rect);
}

// A radius of 10 takes up the whole height of 20, so each end is a half circle about (10, 10) or
// (90, 10). The point (1, 10) is 9 from the left centre and inside; (1.5, 1.5) is about 12 away
// and outside. An empty rectangle gives an empty path.
TEST(ContinuousRoundedRect, TooSmallForItsRadiusBecomesACapsule) {
    const QPainterPath path = ui::ContinuousRoundedRect(QRectF(0, 0, 100, 20), 10).path();
    EXPECT_EQ(path.boundingRect(), QRectF(0, 0, 100, 20));
    EXPECT_TRUE(path.contains(QPointF(10, 10)));
    EXPECT_TRUE(path.contains(QPointF(1, 10)));
    EXPECT_FALSE(path.contains(QPointF(1.5, 1.5)));
    EXPECT_TRUE(ui::ContinuousRoundedRect(QRectF(), 10).path().isEmpty());
}

// The fill covers the whole image, so a transparent corner pixel can only be the work of the clip;
// the middle of the top edge must stay fully opaque.
TEST(ContinuousRoundedRect, ClipKeepsPaintInsideTheCorners) {
    QImage image = canvas(100, 100);
    QPainter painter(&image);
    ui::ContinuousRoundedRect(QRectF(0, 0, 100, 100), 20).clip(painter);
    painter.fillRect(image.rect(), Qt::white);
    painter.end();
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(99, 99)), 0);
    EXPECT_EQ(qAlpha(image.pixel(50, 0)), 255);
    EXPECT_EQ(qAlpha(image.pixel(50, 50)), 255);
}

// Dash lengths are points, whatever the line width: a [5, 10] pattern at width 2 draws
// 5 points and leaves 10, and the phase shifts the pattern by points too.
TEST(StrokeStyle, DashesAndPhaseAreMeasuredInPoints) {
    // Draws the line and returns one character per column, "#" where it is more than half opaque.
    // At y = 2 and width 2 the line covers rows 1 and 2, so reading row 1 is enough. QPen counts
    // dashes in pen widths, so 5 and 10 points have to reach it as 2.5 and 5.
    auto drawnColumns = [](qreal phase) {
        QImage image = canvas(60, 4);
        QPainter painter(&image);
        ui::StrokeStyle style;
        style.lineWidth = 2;
        style.dash = {5, 10};
        style.dashPhase = phase;
        painter.setPen(style.pen(Qt::white));
        painter.drawLine(QPointF(0, 2), QPointF(60, 2));
        painter.end();
        QString columns;
        for (int x = 0; x < 60; ++x)
            columns += qAlpha(image.pixel(x, 1)) > 128 ? '#' : '.';
        return columns;
    };
    EXPECT_EQ(drawnColumns(0), "#####..........#####..........#####..........#####..........");
    // A phase of 5 skips the whole first dash, so the line begins with the gap of 10.
    EXPECT_EQ(drawnColumns(5), "..........#####..........#####..........#####..........#####");
}

// No dash and no mitre limit are set here, so the solid line and the 5.0 come from the style's
// defaults.
TEST(StrokeStyle, EmptyDashIsSolidAndMitreLimitIsHalvedForQt) {
    ui::StrokeStyle style;
    style.lineWidth = 2;
    style.cap = Qt::RoundCap;
    const QPen pen = style.pen(Qt::white);
    EXPECT_EQ(pen.style(), Qt::SolidLine);
    EXPECT_EQ(pen.capStyle(), Qt::RoundCap);
    EXPECT_DOUBLE_EQ(pen.miterLimit(), 5.0);
}
