#pragma once

#include <QImage>

#include <QByteArray>

#include <filesystem>
#include <memory>
#include <vector>

class QPainter;
class QRectF;

// A decoded image with copies at half, a quarter, ... of its size, so a view that
// draws it scaled down reads only about as many pixels as it writes: each frame of a
// zoom or a pan picks the smallest copy that still has a pixel for every device pixel
// and draws only the part inside the painter's clip. Immutable once made, so a pyramid
// built on a pool thread can be handed to the main thread and shared.
class ImagePyramid {
public:
    // With `withCopies` the smaller copies are made at once (in parallel, through Qt's
    // smooth scaling); without, the pyramid holds the image alone, to be drawn at once
    // while withCopies() makes the rest elsewhere.
    explicit ImagePyramid(QImage image, bool withCopies = true);

    // The same image with its smaller copies (the copies are made here).
    std::shared_ptr<const ImagePyramid> withCopies() const;

    // The full image's size in pixels; empty for a null image.
    QSize size() const;
    bool isNull() const { return levels_.empty(); }
    // Whether every pixel is fully opaque (decoded images always carry an alpha
    // channel, so this looks at the pixels once, when the pyramid is made).
    bool isOpaque() const { return isOpaque_; }

    // The smallest copy at least `deviceWidth` pixels wide (the full image when none is).
    const QImage& level(double deviceWidth) const;
    const std::vector<QImage>& levels() const { return levels_; }

    // Draws the whole image stretched onto `target` (logical coordinates of the painter),
    // from the copy that fits the painter's device pixel ratio: smoothly, or with the
    // nearest pixels for frames of a running gesture or animation.
    void draw(QPainter& painter, const QRectF& target, bool smooth = true) const;

    // The first image of a file or of encoded bytes, decoded upright in sRGB and
    // premultiplied, as the image service shows it; an empty pyramid when it cannot be
    // decoded. Both may take long for large images; safe on any thread.
    // The file's is at most `maxEdge` pixels on its longer side (shrunk on load where the
    // format allows, so a huge file never decodes whole), with its copies.
    static std::shared_ptr<const ImagePyramid> decode(const std::filesystem::path& url, int maxEdge);
    static std::shared_ptr<const ImagePyramid> decode(const QByteArray& data);

    // Copies stop once their longer edge would drop below this many pixels.
    static constexpr int smallestEdge = 384;

private:
    static bool isEveryPixelOpaque(const QImage& image);

    std::vector<QImage> levels_;
    bool isOpaque_ = false;
};
