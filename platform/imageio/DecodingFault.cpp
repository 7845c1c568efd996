#include "platform/imageio/DecodingFault.h"

#include "platform/imageio/JpegEndMarker.h"

#include <fstream>
#include <iterator>
#include <string>

namespace imageio::detail {

namespace {

QByteArray bytesOf(const ImageSource::Impl& source) {
    if (source.input == ImageSource::Impl::Input::buffer)
        return source.data;
    // Read by its path's bytes: a QFile's QString name cannot hold one that is not UTF-8.
    std::ifstream file(source.path, std::ios::binary);
    return QByteArray::fromStdString(std::string(std::istreambuf_iterator<char>(file), {}));
}

} // namespace

std::optional<std::string> decodingFault(const ImageSource::Impl& source) {
    if (source.input == ImageSource::Impl::Input::icns)
        return std::nullopt;
    if (source.family == "jpeg")
        return jpegDecodingFault(bytesOf(source));
    // Whether this decode fails is this source's own answer, though libvips' words for
    // it are not to be had.
    std::string error;
    const VipsImagePtr image = source.load({}, error);
    double mean = 0;
    if (image && vips_avg(image.get(), &mean, nullptr) == 0)
        return std::nullopt;
    vips_error_clear();
    return "the image data cannot be decoded";
}

} // namespace imageio::detail
