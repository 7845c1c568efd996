#pragma once

#include "platform/imageio/ImageProperties.h"
#include "platform/imageio/ImageSource.h"

#include <QByteArray>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string_view>

namespace imageio {

// Where one converted image goes: a file or a caller-owned growable buffer, in one
// of the writable types. Nothing reaches the file or the buffer before finalize(),
// and a file is written through foundation::writeFileAtomically, so an existing file
// at the path is replaced only by a complete output and never damaged by a failure.
// One destination is used by one thread at a time.
class ImageDestination {
public:
    // nullptr when the type is not writable (see writableTypeIdentifiers) or count != 1.
    static std::unique_ptr<ImageDestination> createWithURL(const std::filesystem::path& path,
                                                           std::string_view typeIdentifier,
                                                           std::size_t count);
    // `buffer` must outlive the destination; finalize() replaces its contents.
    static std::unique_ptr<ImageDestination> createWithData(QByteArray* buffer,
                                                            std::string_view typeIdentifier,
                                                            std::size_t count);

    // Adds image `index` of `source`. `options` may hold the destination options
    // (kImageDestinationImageMaxPixelSize, kImageDestinationLossyCompressionQuality)
    // and property entries: a property mapped to nullValue() is left out of the output,
    // another value replaces the source's, and every other source property is carried
    // over. The pixels are always written upright (the source's orientation applied)
    // with orientation 1 recorded. Orientation and pixel-size properties in `options`
    // are ignored: they follow from the pixels. Decoding and encoding happen here, so
    // `source` need not outlive this call; nothing is written before finalize().
    void addImageFromSource(const ImageSource& source, std::size_t index, const Properties& options);

    // Writes the encoded image. True only when the whole image was written; false when
    // no image was added, decoding or encoding failed, or the write failed.
    bool finalize();

    // Why the last step failed ("" when nothing failed); for logs, not for users.
    const std::string& errorDescription() const;

    struct Impl;
    explicit ImageDestination(std::unique_ptr<Impl> impl);
    ~ImageDestination();

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace imageio
