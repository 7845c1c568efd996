#pragma once

// The image input/output service: sources, properties, thumbnails, destinations and
// the lists of readable and writable types, over libvips (and exiv2 for metadata
// that is edited entry by entry, libicns for ICNS, cairo for PDF).
//
// Policies that hold for every format:
// - A truncated or corrupt file fails (no partial image is returned or written).
// - An image declaring more than kMaxPixelCount pixels fails before any pixel is
//   decoded (decompression bombs).
// - Output pixels are upright; orientation 1 is recorded wherever the format has it.
// - The ICC profile is kept; CMYK sources become RGB through their profile (or a
//   built-in CMYK profile); alpha is kept where the type has it and flattened onto
//   white where it has not; 16-bit sources stay 16-bit where the type allows.

#include "platform/imageio/ImageDestination.h"
#include "platform/imageio/ImageProperties.h"
#include "platform/imageio/ImageSource.h"

#include <cstdint>
#include <string>
#include <vector>

namespace imageio {

// The largest image the service decodes: 2^29 pixels (536,870,912; e.g. a 32768 x 16384
// panorama at ~2 GB of 8-bit RGBA). Declared larger, it fails before decoding.
inline constexpr std::uint64_t kMaxPixelCount = std::uint64_t{1} << 29;

// Identifiers of the types that can be opened as a source, in a fixed order. Made
// once per process from what the linked libraries load on this machine.
std::vector<std::string> readableTypeIdentifiers();

// Identifiers of the types a destination can be made for, in a fixed order. Never
// holds WebP or AVIF: the engine writes those through its own routes.
std::vector<std::string> writableTypeIdentifiers();

// Starts libvips once (also done by every other call); safe from any thread.
void initialize();

} // namespace imageio
