#include "platform/webp/SourceFrames.h"

#include "platform/imageio/ImageIO.h"
#include "platform/imageio/JpegEndMarker.h"
#include "platform/webp/GifFrameCount.h"

#include <webp/encode.h>

#include <QFile>
#include <QSize>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cctype>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace webp {
namespace {

// Frame delay used when the source names none, as browsers do for GIFs.
constexpr int defaultDelayMilliseconds = 100;

// Sources declaring more pixels (all frames together) are refused before any pixel is
// decoded, so a decompression bomb cannot exhaust memory: 2^29, ~2 GB of RGBA.
constexpr std::uint64_t maxSourcePixelCount = std::uint64_t{1} << 29;

// Opened by descriptor: a QFile's name is a QString, which cannot hold a file name
// that is not valid UTF-8.
bool openForReading(QFile& file, const std::filesystem::path& url) {
    const int descriptor = ::open(url.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return false;
    }
    return true;
}

std::shared_ptr<VipsImage> share(VipsImage* image) {
    return std::shared_ptr<VipsImage>(image, [](VipsImage* i) { g_object_unref(i); });
}

// Only the animated formats become animations; other multi-page files (TIFF, PDF,
// HEIF collections) give their first page, as every other output type does.
bool isAnimatedFormatLoader(const char* loader) {
    std::string name = loader ? loader : "";
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name.find("gif") != std::string::npos || name.find("webp") != std::string::npos;
}

// A truncated or damaged file fails rather than giving an image padded with grey.
// `restored`, when set, holds the bytes to decode in place of the file's.
VipsImageRef load(const std::filesystem::path& url, const QByteArray* restored, bool allFrames) {
    if (restored) {
        return VipsImageRef(vips_image_new_from_buffer(restored->constData(), std::size_t(restored->size()), "",
                                                       "fail_on", VIPS_FAIL_ON_ERROR, nullptr));
    }
    VipsImage* image =
        allFrames ? vips_image_new_from_file(url.c_str(), "n", -1, "fail_on", VIPS_FAIL_ON_ERROR, nullptr)
                  : vips_image_new_from_file(url.c_str(), "fail_on", VIPS_FAIL_ON_ERROR, nullptr);
    return VipsImageRef(image);
}

// The file's bytes when it is a JPEG whose missing end marker the image service
// restores (all of it there), so this route reads it as every other does.
std::shared_ptr<const QByteArray> restoredJPEG(const std::filesystem::path& url) {
    QFile file;
    if (!openForReading(file, url) || file.peek(2) != QByteArray("\xff\xd8", 2)) {
        return nullptr;
    }
    if (!file.seek(file.size() - 2) || file.read(2) == QByteArray("\xff\xd9", 2) || !file.seek(0)) {
        return nullptr;
    }
    std::optional<imageio::detail::JPEGWithoutEndMarker> examined =
        imageio::detail::examineJPEGWithoutEndMarker(file.readAll());
    return examined && examined->restored ? std::make_shared<const QByteArray>(std::move(*examined->restored)) : nullptr;
}

// The frame count of a GIF holding more frames than libvips decoded (`pageCount`);
// nothing for every other file. An animation is never cut short without a word.
std::optional<int> framesBeyondDecoder(const std::filesystem::path& url, int pageCount) {
    QFile file;
    if (!openForReading(file, url) || !file.peek(4).startsWith("GIF8")) {
        return std::nullopt;
    }
    const std::optional<int> frames = gifFrameCount(file.readAll());
    return frames && *frames > pageCount ? frames : std::nullopt;
}

// `out` is taken by reference so that it is read only after the operation has set it.
VipsImageRef apply(int result, VipsImage*& out) {
    if (result != 0) {
        return nullptr;
    }
    return VipsImageRef(out);
}

QByteArray profileOf(VipsImage* image) {
    const void* data = nullptr;
    size_t length = 0;
    if (vips_image_get_typeof(image, VIPS_META_ICC_NAME) == 0 ||
        vips_image_get_blob(image, VIPS_META_ICC_NAME, &data, &length) != 0) {
        return {};
    }
    return QByteArray(static_cast<const char*>(data), static_cast<qsizetype>(length));
}

// The colour space signature of an ICC profile header ("RGB ", "CMYK", "GRAY", ...).
bool isRGBProfile(const QByteArray& profile) {
    return profile.size() >= 20 && std::memcmp(profile.constData() + 16, "RGB ", 4) == 0;
}

// Brings any source to 8-bit RGBA. Pixels of an RGB source stay in their own space so
// that its profile can travel with them; other spaces (CMYK, grey or Lab with a
// profile) are converted to sRGB, since a WebP can carry RGB profiles only.
VipsImageRef toRGBA(VipsImageRef image, QByteArray& profile) {
    if (!profile.isEmpty() && !isRGBProfile(profile)) {
        VipsImage* out = nullptr;
        image = apply(vips_icc_transform(image.get(), &out, "srgb", "embedded", TRUE, nullptr), out);
        profile.clear();
        if (!image) {
            return nullptr;
        }
    }
    VipsImage* out = nullptr;
    image = apply(vips_colourspace(image.get(), &out, VIPS_INTERPRETATION_sRGB, nullptr), out);
    if (image && image->BandFmt != VIPS_FORMAT_UCHAR) {
        image = apply(vips_cast_uchar(image.get(), &out, nullptr), out);
    }
    if (image && image->Bands == 3) {
        image = apply(vips_bandjoin_const1(image.get(), &out, 255.0, nullptr), out);
    } else if (image && image->Bands > 4) {
        image = apply(vips_extract_band(image.get(), &out, 0, "n", 4, nullptr), out);
    }
    if (image && image->Bands != 4) {
        return nullptr;
    }
    return image;
}

// A limit that is not a positive number (a size preset applied to a source whose
// size could not be read gives 0 or NaN) cannot be fitted into and is ignored.
QSize sizeFittingWithin(int width, int height, std::optional<QSizeF> limit) {
    if (!limit || !(limit->width() > 0) || !(limit->height() > 0)) {
        return {width, height};
    }
    const double scale = std::min({limit->width() / width, limit->height() / height, 1.0});
    if (!(scale < 1.0)) {
        return {width, height};
    }
    return {std::max(1, static_cast<int>(std::lround(width * scale))),
            std::max(1, static_cast<int>(std::lround(height * scale)))};
}

std::vector<int> delaysOf(VipsImage* image, int count) {
    std::vector<int> delays(static_cast<std::size_t>(count), defaultDelayMilliseconds);
    int* values = nullptr;
    int length = 0;
    if (vips_image_get_typeof(image, "delay") != 0 &&
        vips_image_get_array_int(image, "delay", &values, &length) == 0) {
        for (int i = 0; i < std::min(count, length); ++i) {
            delays[static_cast<std::size_t>(i)] = values[i];
        }
    }
    return delays;
}

int loopCountOf(VipsImage* image) {
    int loop = 0;
    if (vips_image_get_typeof(image, "loop") != 0) {
        vips_image_get_int(image, "loop", &loop);
    }
    return loop;
}

// Resizing straight RGBA would bleed the colour of transparent pixels into their
// neighbours, so the scaling runs on premultiplied values.
VipsImageRef resized(VipsImageRef frame, QSize size) {
    if (frame->Xsize == size.width() && frame->Ysize == size.height()) {
        return frame;
    }
    VipsImage* out = nullptr;
    frame = apply(vips_premultiply(frame.get(), &out, nullptr), out);
    if (frame) {
        const double hscale = static_cast<double>(size.width()) / frame->Xsize;
        const double vscale = static_cast<double>(size.height()) / frame->Ysize;
        frame = apply(vips_resize(frame.get(), &out, hscale, "vscale", vscale, nullptr), out);
    }
    if (frame) {
        frame = apply(vips_unpremultiply(frame.get(), &out, nullptr), out);
    }
    if (frame) {
        frame = apply(vips_cast_uchar(frame.get(), &out, nullptr), out);
    }
    if (frame && (frame->Xsize != size.width() || frame->Ysize != size.height())) {
        return nullptr;
    }
    return frame;
}

// A still image that shrinks is decoded straight at its output size: libvips' thumbnail
// shrinks JPEG, WebP and HEIF while decoding and never holds the full-size pixels, which
// takes a fraction of the time and memory of resizing the whole decoded image. It turns
// the image upright and scales transparent images premultiplied, as the frames need.
VipsImageRef shrunkOnLoad(const std::filesystem::path& url, const QByteArray* restored, QSize size) {
    VipsImage* out = nullptr;
    if (restored) {
        return apply(vips_thumbnail_buffer(const_cast<char*>(restored->constData()), std::size_t(restored->size()), &out,
                                           size.width(), "height", size.height(), "size", VIPS_SIZE_FORCE, "fail_on",
                                           VIPS_FAIL_ON_ERROR, nullptr),
                     out);
    }
    return apply(vips_thumbnail(url.c_str(), &out, size.width(), "height", size.height(), "size", VIPS_SIZE_FORCE,
                                "fail_on", VIPS_FAIL_ON_ERROR, nullptr),
                 out);
}

} // namespace

std::optional<SourceFrames> SourceFrames::open(const std::filesystem::path& url, std::optional<QSizeF> maxPixelSize,
                                               std::string* failure) {
    imageio::prepareToOpen(url);
    const std::shared_ptr<const QByteArray> restored = restoredJPEG(url);
    VipsImageRef image = load(url, restored.get(), false);
    if (!image) {
        vips_error_clear();
        return std::nullopt;
    }
    const int pageCount = vips_image_get_n_pages(image.get());
    const bool animated = pageCount > 1 && isAnimatedFormatLoader(vips_foreign_find_load(url.c_str()));
    if (static_cast<std::uint64_t>(image->Xsize) * static_cast<std::uint64_t>(image->Ysize) *
            static_cast<std::uint64_t>(animated ? pageCount : 1) >
        maxSourcePixelCount) {
        return std::nullopt;
    }
    if (animated) {
        if (const std::optional<int> frameCount = framesBeyondDecoder(url, pageCount)) {
            if (failure) {
                *failure = "the GIF has " + std::to_string(*frameCount) + " frames; only the first " +
                           std::to_string(pageCount) + " can be read";
            }
            return std::nullopt;
        }
        image = load(url, nullptr, true);
    } else {
        VipsImage* out = nullptr;
        image = apply(vips_autorot(image.get(), &out, nullptr), out);
    }
    if (!image) {
        vips_error_clear();
        return std::nullopt;
    }

    SourceFrames frames;
    frames.restoredBytes_ = restored;
    frames.sourceFrameHeight_ = animated ? vips_image_get_page_height(image.get()) : image->Ysize;
    frames.count_ = image->Ysize / frames.sourceFrameHeight_;
    frames.delays_ = delaysOf(image.get(), frames.count_);
    frames.loopCount_ = loopCountOf(image.get());
    frames.iccProfile_ = profileOf(image.get());

    const QSize size = sizeFittingWithin(image->Xsize, frames.sourceFrameHeight_, maxPixelSize);
    if (size.width() > WEBP_MAX_DIMENSION || size.height() > WEBP_MAX_DIMENSION) {
        return std::nullopt;
    }
    frames.width_ = size.width();
    frames.height_ = size.height();

    if (!animated && (size.width() != image->Xsize || size.height() != image->Ysize)) {
        // The source's own profile (kept above) still decides what toRGBA does with
        // the colours; the thumbnail has converted a CMYK source to sRGB already.
        image = shrunkOnLoad(url, restored.get(), size);
        if (!image) {
            vips_error_clear();
            return std::nullopt;
        }
        frames.sourceFrameHeight_ = image->Ysize;
    }
    image = toRGBA(std::move(image), frames.iccProfile_);
    if (!image) {
        vips_error_clear();
        return std::nullopt;
    }
    frames.frames_ = share(image.release());
    return frames;
}

int SourceFrames::delayMilliseconds(int index) const {
    return delays_.at(static_cast<std::size_t>(index));
}

SourceFrames::Pixels SourceFrames::rgbaPixels(int index) const {
    VipsImage* out = nullptr;
    VipsImageRef frame = apply(
        vips_crop(frames_.get(), &out, 0, index * sourceFrameHeight_, frames_->Xsize, sourceFrameHeight_, nullptr),
        out);
    if (frame) {
        frame = resized(std::move(frame), QSize(width_, height_));
    }
    size_t length = 0;
    void* memory = frame ? vips_image_write_to_memory(frame.get(), &length) : nullptr;
    if (!memory) {
        vips_error_clear();
        return nullptr;
    }
    return Pixels(static_cast<std::uint8_t*>(memory));
}

} // namespace webp
