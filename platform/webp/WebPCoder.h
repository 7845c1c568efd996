#pragma once

#include "platform/webp/Image.h"
#include "platform/webp/Options.h"

#include <QByteArray>

#include <optional>
#include <string>

namespace webp {

// Encodes image files as lossy WebP. Keeps no state, so its shared instance serves
// every thread at once. The source's RGB colour profile travels into the output; a
// source with several frames (animated GIF or WebP) becomes an animated WebP with
// the same frame delays and loop count.
class WebPCoder {
public:
    static WebPCoder& shared();

    // The WebP bytes, or nothing when the file cannot be read or encoded, or when the
    // scaled image is larger than WebP allows (16383 pixels a side). `failure`, when
    // given, says why where more is known (an animation longer than can be decoded).
    std::optional<QByteArray> encode(const Image& image, const Options& options, std::string* failure = nullptr) const;

private:
    WebPCoder();
};

} // namespace webp
