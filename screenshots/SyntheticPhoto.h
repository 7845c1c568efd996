#pragma once

#include <QImage>
#include <QSize>

// Landscape pictures drawn from a seed (sky, sun, hills, a film grain), so the
// screenshots show something that reads as a photo without shipping any.
class SyntheticPhoto {
public:
    static QImage landscape(QSize size, int seed);
};
