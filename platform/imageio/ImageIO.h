#pragma once

// The image input/output service: sources, properties, thumbnails, destinations and
// the lists of readable and writable types, over libvips (and exiv2 for metadata
// that is edited entry by entry, libicns for ICNS, cairo for PDF).
//
// Policies that hold for every format:
// - Truncated or corrupt data fails, the same for every loader (libvips fail_on=error):
//   no thumbnail, no decoded image, finalize() false. No partial (grey) image is
//   returned or written.
// - An image declaring more than kMaxPixelCount pixels, or a raster file declaring
//   more than kMaxPixelsPerByte for each of its bytes, fails before any pixel is
//   decoded (decompression bombs); its header still opens, so its size is known.
// - An SVG costs what it draws: every picture it refers to (a file beside it, a data:
//   URI) counts with its own declared size against kMaxPixelCount, and one that is
//   refused itself, or is no regular file, refuses the SVG before librsvg opens it.
// - libheif keeps its security limits (at most 16384 pixels an edge), librsvg its XML
//   parser's depth and entity limits; ours apply on top. librsvg resolves references
//   against the SVG's folder.
// - Output pixels are upright (EXIF orientation applied; libheif applies HEIF's
//   rotation and mirror boxes itself); orientation 1 is recorded wherever EXIF or XMP
//   record one, so nothing turns the pixels a second time.
// - The ICC profile is kept where the type embeds one (JPEG, PNG, TIFF, HEIC, JPEG XL);
//   for the others the pixels are converted to sRGB through it. CMYK becomes RGB
//   through its profile, or libvips' built-in CMYK profile when it has none.
// - Alpha is kept where the type has it, resampled premultiplied; without (JPEG, BMP)
//   the image is flattened onto white. 16-bit samples stay 16-bit in PNG, TIFF,
//   JPEG 2000 and JPEG XL.
// - libvips' operation cache is off and its threads per operation are few (see
//   ImageIO.cpp): the application already converts one file per core.
// - Everything here is safe to call from many threads at once.

#include "platform/imageio/ImageDestination.h"
#include "platform/imageio/ImageProperties.h"
#include "platform/imageio/ImageSource.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace imageio {

// The largest image the service decodes: 2^29 pixels (536,870,912; e.g. a 32768 x 16384
// panorama at ~2 GB of 8-bit RGBA). Declared larger, it fails before decoding.
inline constexpr std::uint64_t kMaxPixelCount = std::uint64_t{1} << 29;

// The most pixels a raster file may declare for each of its bytes. A flat 16384 x 16384
// AVIF, the most compact real image measured, holds about 180,000; a few hundred bytes
// declaring hundreds of megapixels (a HEIF grid whose tiles are missing, an animated
// WebP canvas) are refused before decoding, as they would take minutes and gigabytes
// to give an empty image. Vector files (SVG, PDF) draw any size from few bytes.
inline constexpr std::uint64_t kMaxPixelsPerByte = 500'000;

// Identifiers of the types that can be opened as a source, in a fixed order. Made
// once per process from what the linked libraries load on this machine.
std::vector<std::string> readableTypeIdentifiers();

// Identifiers of the types a destination can be made for, in a fixed order. Never
// holds WebP or AVIF: the engine writes those through its own routes.
std::vector<std::string> writableTypeIdentifiers();

// Starts libvips once (also done by every other call); safe from any thread.
void initialize();

// Makes ready what libvips needs to open this file, for code that opens files with
// libvips itself: its modules (HEIF, ImageMagick, ...) load when a file first needs one.
void prepareToOpen(const std::filesystem::path& url);

} // namespace imageio
