#include "platform/imageio/ImageSource.h"

#include "platform/imageio/ImageIO.h"

#include <vips/vips.h>

namespace imageio {

struct ImageSource::Impl {
    std::string path;
    QByteArray data;
    std::string typeIdentifier = "public.image";
    qint64 width = 0, height = 0;
};

ImageSource::ImageSource(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ImageSource::~ImageSource() = default;

std::shared_ptr<ImageSource> ImageSource::createWithURL(const std::filesystem::path& path) {
    initialize();
    VipsImage* image = vips_image_new_from_file(path.c_str(), "access", VIPS_ACCESS_SEQUENTIAL, nullptr);
    if (!image) {
        vips_error_clear();
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->path = path.string();
    impl->width = vips_image_get_width(image);
    impl->height = vips_image_get_height(image);
    g_object_unref(image);
    return std::make_shared<ImageSource>(std::move(impl));
}

std::shared_ptr<ImageSource> ImageSource::createWithData(const QByteArray& data) {
    initialize();
    VipsImage* image = vips_image_new_from_buffer(data.constData(), data.size(), "", "access",
                                                  VIPS_ACCESS_SEQUENTIAL, nullptr);
    if (!image) {
        vips_error_clear();
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->data = data;
    impl->width = vips_image_get_width(image);
    impl->height = vips_image_get_height(image);
    g_object_unref(image);
    return std::make_shared<ImageSource>(std::move(impl));
}

std::size_t ImageSource::count() const { return 1; }

std::optional<Properties> ImageSource::copyPropertiesAtIndex(std::size_t index) const {
    if (index != 0) return std::nullopt;
    Properties properties;
    properties.insert(kImagePropertyPixelWidth, impl_->width);
    properties.insert(kImagePropertyPixelHeight, impl_->height);
    return properties;
}

std::optional<QImage> ImageSource::createThumbnailAtIndex(std::size_t, const ThumbnailOptions&) const {
    return std::nullopt;
}

std::optional<QImage> ImageSource::createImageAtIndex(std::size_t) const { return std::nullopt; }

const std::string& ImageSource::typeIdentifier() const { return impl_->typeIdentifier; }

} // namespace imageio
