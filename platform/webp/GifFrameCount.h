#pragma once

#include <QByteArray>

#include <optional>

namespace webp {

// The number of images a GIF holds, counted from its block structure without
// decoding; nothing when `data` is not a GIF whose blocks can be walked. libvips'
// GIF decoder stops at 4,097 frames and says so only in a warning: comparing its
// page count with this tells a longer animation from a whole one.
std::optional<int> gifFrameCount(const QByteArray& data);

} // namespace webp
