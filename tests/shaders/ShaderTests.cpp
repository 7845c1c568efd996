/*
 * Calls the shader functions directly and through ShaderRenderer, and checks properties of the
 * result rather than stored pictures. The streak tests sample a coarse grid or a few points, while
 * the pixellate and renderer tests compare pixels of small images whose colours encode their
 * position.
 */
#include "platform/shaders/Lightspeed.h"
#include "platform/shaders/Pixellate.h"
#include "platform/shaders/ShaderLayer.h"
#include "platform/shaders/ShaderRenderer.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

const QVector4D bounds(0, 0, 1280, 800);

// The share of pixels the effect lights, over a coarse grid of the bounds.
double litShare(float t, float rays) {
    // Steps of 8 from 2 give 160 columns and 100 rows, so 16000 samples.
    int lit = 0, total = 0;
    for (float y = 2; y < 800; y += 8)
        for (float x = 2; x < 1280; x += 8) {
            ++total;
            if (shaders::lightspeed({x, y}, {}, bounds, t, rays, 80, 45).w() > 0.05f)
                ++lit;
        }
    return static_cast<double>(lit) / total;
}

} // namespace

TEST(LightspeedShader, DrawsStreaksThatMoveWithTime) {
    const double share = litShare(-1.0f, 150);
    // Between 160 and 9600 of the 16000 samples must be lit, which rules out both an empty picture
    // and a covered one.
    EXPECT_GT(share, 0.01);
    EXPECT_LT(share, 0.6);
    int changed = 0, total = 0;
    for (float y = 2; y < 800; y += 8)
        for (float x = 2; x < 1280; x += 8) {
            ++total;
            const QVector4D now = shaders::lightspeed({x, y}, {}, bounds, -1.0f, 150, 80, 45);
            const QVector4D later = shaders::lightspeed({x, y}, {}, bounds, -1.25f, 150, 80, 45);
            // The length spans all four components, so a change in colour or in alpha counts, and
            // tiny differences do not.
            if ((now - later).length() > 0.05f)
                ++changed;
        }
    EXPECT_GT(changed, total / 100);
}

TEST(LightspeedShader, ReturnsPremultipliedColourOverTheIncomingOne) {
    const QVector4D incoming(0.2f, 0.1f, 0.0f, 0.5f);
    for (float x : {0.0f, 333.0f, 640.0f, 1279.0f})
        for (float y : {0.0f, 400.0f, 799.0f}) {
            const QVector4D out = shaders::lightspeed({x, y}, incoming, bounds, -3.5f, 150, 80, 45);
            // Drawing over a colour cannot lower its alpha, and a premultiplied channel cannot
            // exceed alpha; 1e-5 allows for rounding.
            EXPECT_GE(out.w(), incoming.w() - 1e-5f);
            EXPECT_LE(out.w(), 1.0f + 1e-5f);
            for (float channel : {out.x(), out.y(), out.z()})
                EXPECT_LE(channel, out.w() + 1e-5f);
        }
    // Degenerate arguments draw something sane, never NaN.
    const QVector4D odd = shaders::lightspeed({0, 0}, {}, QVector4D(0, 0, 0, 0), 0, 0, 0, 0);
    EXPECT_FALSE(std::isnan(odd.w()));
}

TEST(PixellateShader, BlocksGrowWithTheArgumentAndZeroLeavesTheLayer) {
    QImage image(12, 12, QImage::Format_ARGB32_Premultiplied);
    // Red holds the column and green the row, so no two pixels are alike and a block sampled from
    // the wrong place shows.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            image.setPixel(x, y, qRgb(x * 20, y * 20, 0));
    const shaders::ShaderLayer layer(image);
    shaders::ShaderRenderer renderer(2);
    auto effect = [&](float amount) {
        return renderer.renderLayerEffect(layer, [amount](QVector2D p, const shaders::ShaderLayer& l) {
            return shaders::pixellate(p, l, amount);
        });
    };
    EXPECT_EQ(effect(0), image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    const QImage blocks = effect(1); // 3-point blocks
    EXPECT_FLOAT_EQ(shaders::pixellateBlockSize(1), 3);
    // Each block takes the colour of its middle pixel: for x = 5, 5 / 3 * 3 + 1 is 4, the same as
    // for x = 3 and 4.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ(blocks.pixel(x, y), image.pixel(x / 3 * 3 + 1, y / 3 * 3 + 1)) << x << "," << y;
    EXPECT_GT(shaders::pixellateBlockSize(1.8f), shaders::pixellateBlockSize(1));
}

// At reduced resolution each pixel is asked for at the view position of its centre.
TEST(ShaderRenderer, AsksEachPixelAtItsCentreInViewCoordinates) {
    // Each of the 4 x 2 pixels covers 100 x 100 points of the view. Pixel x = 1 has its centre at
    // 150, so red is 150 / 400 * 255, about 96; asked at its left edge it would be about 64, far
    // outside the tolerance of 1.
    QImage target(4, 2, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    shaders::ShaderRenderer renderer(3);
    renderer.renderColorEffectNow(target, QRectF(0, 0, 400, 200), [](QVector2D p, QVector4D) {
        return QVector4D(p.x() / 400, p.y() / 200, 0, 1);
    });
    for (int x = 0; x < 4; ++x)
        EXPECT_NEAR(qRed(target.pixel(x, 1)), (x + 0.5) / 4 * 255, 1) << x;
    EXPECT_NEAR(qGreen(target.pixel(0, 0)), 0.25 * 255, 1);
    EXPECT_NEAR(qGreen(target.pixel(0, 1)), 0.75 * 255, 1);
}
