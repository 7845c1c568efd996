#pragma once

#include <QByteArray>

#include <optional>

namespace imageio::detail {

// Some cameras and cut copies end a sequential JPEG after its last scan without the
// end-of-image marker (FF D9). libjpeg then reads past the end, and our loader policy
// fails the image as truncated although every row is there. Such data is decoded once
// with the marker appended: when every row decodes without a warning, the repaired
// bytes are loaded instead; data that stops inside the scan is left to fail as
// truncated. (libvips cannot make this call itself: a warning in the last rows of an
// image reaches it only after those rows were delivered.) Progressive JPEGs are left
// alone, since one cut between two scans decodes without a warning at a lower quality.
std::optional<QByteArray> sequentialJPEGWithEndMarkerRestored(const QByteArray& data);

// True when `data` is a sequential JPEG whose last two bytes are not the end marker.
bool isSequentialJPEGWithoutEndMarker(const QByteArray& data);

} // namespace imageio::detail
