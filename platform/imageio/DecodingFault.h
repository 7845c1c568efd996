#pragma once

#include "platform/imageio/SourceImpl.h"

#include <optional>
#include <string>

namespace imageio::detail {

// Why the pixels of `source` do not decode, found by decoding it again on this thread:
// in libjpeg's words for a JPEG, else that its data cannot be decoded; nothing when it
// decodes. For the cause of a failed conversion, which libvips' error buffer cannot
// give (see vipsFailure). Only for a source that decodingRefusal() lets decode.
std::optional<std::string> decodingFault(const ImageSource::Impl& source);

} // namespace imageio::detail
