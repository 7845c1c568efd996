// SVG from outside bytes, through both routes that load it: the image service (a
// thumbnail and a PNG preview) and the WebP coder (a WebP preview). A picture the SVG
// may refer to lies beside it, so references are resolved as they are for the user.
// Inputs librsvg does not take as SVG are passed over: the other targets cover them.
#include "fuzz/FuzzSupport.h"

#include "MarrowvaneKit/ImageFile.h"

#include <QImage>

namespace {

void placePictureBeside(const std::filesystem::path& input) {
    static const bool placed = [&] {
        QImage picture(4, 3, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        return picture.save(QString::fromStdString((input.parent_path() / "picture.png").string()), "PNG");
    }();
    if (!placed)
        fuzz::fail("cannot write the picture beside the input");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::initializeOnce();
    const std::filesystem::path& input = fuzz::writeInputFile(data, size);
    placePictureBeside(input);
    const auto source = imageio::ImageSource::createWithURL(input);
    if (!source || source->typeIdentifier() != "public.svg-image")
        return 0;
    imageio::ImageSource::ThumbnailOptions options;
    options.createWithTransform = true;
    options.maxPixelSize = 64;
    if (const auto thumbnail = source->createThumbnailAtIndex(0, options);
        thumbnail && std::max(thumbnail->width(), thumbnail->height()) > 65)
        fuzz::fail("a thumbnail is larger than asked for");
    fuzz::fuzzPreview(data, size, (size & 1) ? uti::UTType::webp() : uti::UTType::png());
    return 0;
}
