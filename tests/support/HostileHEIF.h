#pragma once

#include <cstdint>
#include <string>

namespace hostile {

// A HEIF grid of `columns` x `rows` cells that all refer to the one coded tile of
// `tileHEIC` (a single-image HEIC, as libvips writes one), declaring an output of
// `width` x `height`. A few kilobytes that a decoder believing the grid turns into
// width x height pixels: 90 x 90 cells of a 256-pixel tile declare 23000 x 23000.
// Empty when `tileHEIC` is not a HEIC of one image.
std::string heifGridOfOneTile(const std::string& tileHEIC, int columns, int rows, std::uint32_t width,
                              std::uint32_t height);

} // namespace hostile
