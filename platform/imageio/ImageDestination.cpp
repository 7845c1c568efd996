#include "platform/imageio/ImageDestination.h"

#include "platform/imageio/ImageIO.h"

#include <algorithm>

namespace imageio {

struct ImageDestination::Impl {
    std::filesystem::path path;
    QByteArray* buffer = nullptr;
    std::string typeIdentifier;
};

ImageDestination::ImageDestination(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ImageDestination::~ImageDestination() = default;

static bool isWritable(std::string_view typeIdentifier) {
    const auto types = writableTypeIdentifiers();
    return std::find(types.begin(), types.end(), typeIdentifier) != types.end();
}

std::unique_ptr<ImageDestination> ImageDestination::createWithURL(const std::filesystem::path& path,
                                                                  std::string_view typeIdentifier,
                                                                  std::size_t count) {
    if (count != 1 || !isWritable(typeIdentifier)) return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->path = path;
    impl->typeIdentifier = std::string(typeIdentifier);
    return std::make_unique<ImageDestination>(std::move(impl));
}

std::unique_ptr<ImageDestination> ImageDestination::createWithData(QByteArray* buffer,
                                                                   std::string_view typeIdentifier,
                                                                   std::size_t count) {
    if (!buffer || count != 1 || !isWritable(typeIdentifier)) return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->buffer = buffer;
    impl->typeIdentifier = std::string(typeIdentifier);
    return std::make_unique<ImageDestination>(std::move(impl));
}

void ImageDestination::addImageFromSource(const ImageSource&, std::size_t, const Properties&) {}

bool ImageDestination::finalize() { return false; }

} // namespace imageio
