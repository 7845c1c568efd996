/*
 * Paints a landscape from back to front: sky, the sun with its halo, four ranges of hills, then
 * grain over everything. The seed picks the colours and starts the one random generator that
 * supplies each varying measure, so equal size and seed give equal pictures. Every draw advances
 * that generator, so adding, removing or reordering one changes all that is painted after it.
 */
#include "screenshots/SyntheticPhoto.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <cmath>

namespace {

// The colours of one scene; the hill layers are blended between hillFar and hillNear.
struct Palette {
    QColor skyTop, skyBottom, sun, hillFar, hillNear;
};

// Dawn, noon, dusk, night, mist, autumn: varied enough that a grid of them looks lived in.
const Palette palettes[] = {
    {QColor(32, 58, 120), QColor(250, 176, 120), QColor(255, 236, 190), QColor(92, 74, 110), QColor(34, 30, 48)},
    {QColor(40, 120, 210), QColor(170, 215, 245), QColor(255, 255, 235), QColor(88, 140, 96), QColor(38, 82, 44)},
    {QColor(70, 30, 90), QColor(245, 110, 70), QColor(255, 200, 120), QColor(120, 50, 60), QColor(40, 18, 30)},
    {QColor(8, 12, 36), QColor(40, 60, 110), QColor(235, 235, 250), QColor(30, 40, 70), QColor(10, 14, 26)},
    {QColor(150, 170, 185), QColor(220, 225, 228), QColor(255, 250, 240), QColor(120, 135, 140), QColor(70, 85, 90)},
    {QColor(60, 110, 170), QColor(235, 200, 150), QColor(255, 240, 200), QColor(170, 100, 40), QColor(90, 45, 20)},
};

// Outlines a range of hills as a closed shape down to the bottom edge. Base and amplitude are
// fractions of the height, measured from the top. The two sine weights add up to 1, so the ridge
// stays within base plus or minus amplitude: 0.55 and 0.06 on a height of 1000 keep it between 490
// and 610.
QPainterPath hill(QSize size, double base, double amplitude, double phase, double waves) {
    QPainterPath path(QPointF(0, size.height()));
    const int steps = 64;
    for (int i = 0; i <= steps; ++i) {
        const double x = size.width() * i / double(steps);
        // Runs through `waves` full turns across the width, shifted by the phase.
        const double t = i / double(steps) * waves * 2 * M_PI + phase;
        const double y = size.height() * (base - amplitude * (std::sin(t) * 0.7 + std::sin(t * 2.3 + 1.1) * 0.3));
        path.lineTo(x, y);
    }
    path.lineTo(size.width(), size.height());
    path.closeSubpath();
    return path;
}

// Fills one 128 by 128 tile with faint random greys and repeats it as a brush, so the cost in
// random numbers is the same for any picture size.
void paintGrain(QPainter& painter, QSize size, QRandomGenerator& random) {
    QImage grain(128, 128, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < grain.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(grain.scanLine(y));
        for (int x = 0; x < grain.width(); ++x) {
            const int value = int(random.bounded(256));
            // The image format expects premultiplied colours. An alpha of 22 out of 255 lets about
            // 9 percent of the grey through.
            line[x] = qPremultiply(qRgba(value, value, value, 22));
        }
    }
    painter.fillRect(QRect(QPoint(0, 0), size), QBrush(grain));
}

} // namespace

QImage SyntheticPhoto::landscape(QSize size, int seed) {
    // Unsigned arithmetic wraps around on overflow, so large seeds are fine; seed 0 starts the
    // generator at 17.
    QRandomGenerator random(quint32(seed) * 2654435761u + 17);
    // Six palettes in turn: seeds 1 and 7 share their colours but differ in shapes.
    const Palette& colours = palettes[seed % std::size(palettes)];
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, size.height() * 0.75);
    sky.setColorAt(0, colours.skyTop);
    sky.setColorAt(1, colours.skyBottom);
    painter.fillRect(image.rect(), sky);

    // Puts the sun between 20 and 80 percent of the width and 25 and 50 percent of the height.
    const QPointF sunCentre(size.width() * (0.2 + random.bounded(0.6)), size.height() * (0.25 + random.bounded(0.25)));
    const double sunRadius = size.height() * (0.05 + random.bounded(0.05));
    QRadialGradient glow(sunCentre, sunRadius * 5);
    QColor halo = colours.sun;
    halo.setAlpha(110);
    glow.setColorAt(0, halo);
    glow.setColorAt(1, Qt::transparent);
    painter.fillRect(image.rect(), glow);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colours.sun);
    painter.drawEllipse(sunCentre, sunRadius, sunRadius);

    const int layers = 4;
    for (int layer = 0; layer < layers; ++layer) {
        // Goes 0, 1/3, 2/3, 1 from the farthest layer to the nearest.
        const double depth = layer / double(layers - 1);
        QColor colour;
        colour.setRgbF(colours.hillFar.redF() * (1 - depth) + colours.hillNear.redF() * depth,
                       colours.hillFar.greenF() * (1 - depth) + colours.hillNear.greenF() * depth,
                       colours.hillFar.blueF() * (1 - depth) + colours.hillNear.blueF() * depth);
        painter.setBrush(colour);
        // Each layer sits lower than the one before, with its base going from 0.55 to 0.91 of the
        // height, and is painted over it, so near hills cover far ones.
        painter.drawPath(hill(size, 0.55 + 0.12 * layer, 0.06 + random.bounded(0.06), random.bounded(6.28),
                              1.0 + random.bounded(2.0)));
    }
    paintGrain(painter, size, random);
    return image;
}
