#pragma once

#include <QByteArray>

#include <optional>
#include <string>

namespace imageio::detail {

// A PNG cut short (a copy or download that stopped) lacks the end of its image data.
// libvips cannot be trusted to say so: a failure in the last rows of a small image
// reaches it only when a single thread reads them, so with more threads such a file
// would sometimes pass as converted with its last rows black. This reads the file's
// chunks instead: a file that reaches its IEND chunk is left to the decoder, as is one
// whose IEND alone is missing when its compressed image data still ends where the
// encoder ended it (every reader shows such a file whole). Otherwise the image data
// stops before its end, and the file is refused with this message before libvips reads
// a pixel of it. Nothing for data that is not a PNG.
std::optional<std::string> truncatedPNGImageData(const QByteArray& data);

// Whether `tail`, the last bytes of a file, is a PNG's IEND chunk, so that the file
// need not be read whole to be examined.
bool endsWithPNGEndChunk(const QByteArray& tail);

} // namespace imageio::detail
