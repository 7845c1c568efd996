#pragma once

#include <QByteArray>

#include <optional>
#include <string>

namespace imageio::detail {

// Some cameras and cut copies end a JPEG after its last scan without the end-of-image
// marker (FF D9). libjpeg then reads past the end, and our loader policy fails the image
// as truncated although all of it is there. Such data is decoded once with the marker
// appended, and is whole when libjpeg decodes it without a warning and, for a
// progressive JPEG, its scans have brought every coefficient of every component to the
// last bit: a progressive file cut between two scans decodes without a warning, only
// blurred. Whole data is loaded with the marker restored; any other is damaged, and is
// refused with libjpeg's own words before libvips reads a pixel of it. (libvips cannot
// make this call itself: a failure in the last rows of a small image reaches it only
// when a single thread reads them, so with more threads such a file would sometimes
// pass as converted with its last rows black.)
struct JPEGWithoutEndMarker {
    std::optional<QByteArray> restored; // whole: the data with its end marker appended
    std::string damage;                 // else what libjpeg says is wrong with it
};

// Nothing when `data` is not a sequential or progressive JPEG, or ends with the marker.
std::optional<JPEGWithoutEndMarker> examineJPEGWithoutEndMarker(const QByteArray& data);

// libjpeg's message for the first fault it meets decoding `data` to its last row: an
// error, the end of the data, or damage in the entropy-coded data; nothing when it
// decodes whole. For naming the cause of a failed decode; harmless oddities that every
// reader accepts (a marker out of place) are not faults here.
std::optional<std::string> jpegDecodingFault(const QByteArray& data);

} // namespace imageio::detail
