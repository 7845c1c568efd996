// Shadows: soft within their radius, gone beyond it, moved by their offset, and sharp
// copies of the shape at radius 0.
#include "platform/ui/DropShadow.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

// Paints only the shadow of a square that covers 20 to 40 on both axes, not the square itself, so
// any alpha found comes from the shadow. At ratio 2 the image has 120 x 120 pixels while the
// painter still works in points.
QImage shadowOf(const ui::DropShadow& shadow, qreal ratio = 1) {
    QImage image(QSize(60, 60) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainterPath square;
    square.addRect(20, 20, 20, 20);
    QPainter painter(&image);
    shadow.paint(painter, square);
    return image;
}

// Takes points, not pixels: (41, 30) at ratio 2 reads pixel (82, 60).
int alphaAt(const QImage& image, QPointF point) {
    return qAlpha(image.pixel((point * image.devicePixelRatio()).toPoint()));
}

} // namespace

TEST(DropShadow, FadesOutWithinItsRadius) {
    for (qreal ratio : {1.0, 2.0}) {
        const QImage image = shadowOf(ui::DropShadow(Qt::black, 4), ratio);
        EXPECT_GT(alphaAt(image, {30, 30}), 240) << "under the shape, ratio " << ratio;
        // The square's right edge is at x = 40, so these lie 1 and 4 points outside it.
        const int near = alphaAt(image, {41, 30}), far = alphaAt(image, {44, 30});
        EXPECT_GT(near, 0);
        EXPECT_LT(near, 255);
        EXPECT_LT(far, near) << "softer further out";
        EXPECT_EQ(alphaAt(image, {50, 30}), 0) << "nothing beyond the reach, ratio " << ratio;
    }
}

TEST(DropShadow, RadiusZeroIsTheShapeMovedByTheOffset) {
    // Moved by one point, the square covers rows 21 to 40, and without blur each covered pixel has
    // the colour's own alpha, 153.
    const QImage image = shadowOf(ui::DropShadow(QColor(255, 255, 255, 153), 0, QPointF(0, 1)));
    EXPECT_EQ(alphaAt(image, {30, 20}), 0) << "moved down by one point";
    EXPECT_EQ(alphaAt(image, {30, 21}), 153);
    EXPECT_EQ(alphaAt(image, {30, 40}), 153);
    EXPECT_EQ(alphaAt(image, {30, 41}), 0);
}
