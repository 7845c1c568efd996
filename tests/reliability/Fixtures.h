#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// Inputs for the reliability suites, written by the tests themselves: pixels through
// libvips, broken files by cutting or patching bytes, so each row states what its
// input holds.
namespace fixtures {

// Noise of `width` x `height` with `bands` 8-bit bands (3: RGB, 4: RGBA), saved with
// libvips; the extension picks the format and `options` are its save options in
// libvips' "[name=value,...]" form.
void writeImage(const std::filesystem::path& path, int width, int height, int bands = 3,
                const std::string& options = "");

// Smooth gradients of `width` x `height` in RGB, quick for every encoder (noise is
// its slowest case), in the format the extension picks.
void writeSmoothImage(const std::filesystem::path& path, int width, int height);

// RGBA at 16 bits a sample.
void writePNG16WithAlpha(const std::filesystem::path& path, int width, int height);

// A CMYK JPEG made through libvips' built-in CMYK profile, with that profile embedded
// or stripped.
void writeCMYKJPEG(const std::filesystem::path& path, int width, int height, bool withProfile);

// An animated GIF of `frames` frames of `width` x `height`.
void writeAnimatedGIF(const std::filesystem::path& path, int width, int height, int frames);

// A complete, tiny PNG whose header declares `width` x `height` (RGBA, 8 bits): a
// hand-made IHDR with its CRC, one small IDAT, IEND. A decoder that believes the
// header and allocates the image asks for width x height x 4 bytes.
std::string pngDeclaringSize(std::uint32_t width, std::uint32_t height);

// An animated WebP of `frames` frames of 1 x 1 pixel on a canvas that declares
// `width` x `height`: a decoder that believes the canvas composes every frame on it.
std::string animatedWebPDeclaringCanvas(std::uint32_t width, std::uint32_t height, int frames);

// The first `fraction` of a file's bytes.
std::string truncated(const std::filesystem::path& path, double fraction);

void writeBytes(const std::filesystem::path& path, const std::string& bytes);
std::string readBytes(const std::filesystem::path& path);

// The pixel size libvips reads from a file's header; (0, 0) when it cannot open it.
struct PixelSize {
    int width = 0, height = 0;
    bool operator==(const PixelSize&) const = default;
};
PixelSize pixelSizeOf(const std::filesystem::path& path);
// The number of bands (channels, alpha included); 0 when it cannot open it.
int bandsOf(const std::filesystem::path& path);
// True when libvips decodes every pixel of the file without an error.
bool decodesCompletely(const std::filesystem::path& path);

} // namespace fixtures
