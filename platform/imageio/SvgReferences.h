#pragma once

// What an SVG's references to other pictures cost: librsvg decodes every picture an
// <image> (or any other element's href) names whole, at its own declared size, whatever
// size the SVG draws it at. Internal to the image service.

#include <QByteArray>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace imageio::detail {

struct SvgReferences {
    // The pixels of every picture referred to, each counted with its own declared size
    // (and, for an SVG, with its own references).
    std::uint64_t pixels = 0;
    // Why the SVG is refused: a picture it refers to is refused itself, or is no
    // regular file; none when it may be drawn.
    std::optional<std::string> refusal;
};

// The references of `svg` (its bytes); `folder` is where relative references resolve,
// none for an SVG made from bytes (librsvg then loads only data: references).
SvgReferences svgReferences(const QByteArray& svg, const std::filesystem::path* folder);

} // namespace imageio::detail
