/*
 * Turns an image file into WebP bytes held in memory. The settings are checked first, then the
 * source is opened, and its frame count picks the still or the animation route. Both routes pull
 * scaled RGBA pixels frame by frame through a picture wrapper, and a last step rewrites the
 * container when an ICC profile has to travel along. A failure at any step gives no bytes rather
 * than partial output.
 */
#include "platform/webp/WebPCoder.h"

#include "platform/webp/SourceFrames.h"
#include "platform/imageio/ImageIO.h"

#include <vips/vips.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <memory>

namespace webp {
namespace {

struct MuxDelete {
    void operator()(WebPMux* mux) const { WebPMuxDelete(mux); }
};
struct AnimEncoderDelete {
    void operator()(WebPAnimEncoder* encoder) const { WebPAnimEncoderDelete(encoder); }
};

// Lossy with libwebp's defaults (quality 75 unless asked otherwise), threads on.
std::optional<WebPConfig> encoderConfig(const Options& options) {
    WebPConfig config;
    if (!WebPConfigInit(&config)) {
        return std::nullopt;
    }
    if (options.compressionQuality) {
        // A request of 0.8 becomes 80. Nothing is clamped here: 1.2 becomes 120, which the
        // validation below rejects, so the encode fails before the source is opened.
        config.quality = static_cast<float>(*options.compressionQuality * 100.0);
    }
    config.thread_level = 1;
    if (!WebPValidateConfig(&config)) {
        return std::nullopt;
    }
    return config;
}

// Owns a picture made from one frame's pixels.
class Picture {
public:
    // Initialised at once so that the destructor can free the picture even when no frame was
    // imported.
    Picture() { WebPPictureInit(&picture_); }
    ~Picture() { WebPPictureFree(&picture_); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    // The size and use_argb must be set before the import, which reads them to allocate its own
    // planes. With use_argb 0 the pixels are converted to YUV for lossy coding. The import copies,
    // so the RGBA buffer can go when this returns.
    bool importFrame(const SourceFrames& frames, int index, bool useARGB) {
        const SourceFrames::Pixels pixels = frames.rgbaPixels(index);
        if (!pixels) {
            return false;
        }
        picture_.width = frames.width();
        picture_.height = frames.height();
        picture_.use_argb = useARGB ? 1 : 0;
        return WebPPictureImportRGBA(&picture_, pixels.get(), frames.width() * 4) != 0;
    }
    WebPPicture* get() { return &picture_; }

private:
    WebPPicture picture_;
};

std::optional<QByteArray> encodeStill(const SourceFrames& frames, const WebPConfig& config) {
    Picture picture;
    if (!picture.importFrame(frames, 0, false)) {
        return std::nullopt;
    }
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    picture.get()->writer = WebPMemoryWrite;
    picture.get()->custom_ptr = &writer;
    std::optional<QByteArray> bytes;
    if (WebPEncode(&config, picture.get())) {
        bytes = QByteArray(reinterpret_cast<const char*>(writer.mem), static_cast<qsizetype>(writer.size));
    }
    // Runs after a failed encode too, since the writer may already hold part of the output. The
    // bytes were copied out above.
    WebPMemoryWriterClear(&writer);
    return bytes;
}

std::optional<QByteArray> encodeAnimation(const SourceFrames& frames, const WebPConfig& config) {
    WebPAnimEncoderOptions options;
    if (!WebPAnimEncoderOptionsInit(&options)) {
        return std::nullopt;
    }
    options.anim_params.loop_count = frames.loopCount();
    const std::unique_ptr<WebPAnimEncoder, AnimEncoderDelete> encoder(
        WebPAnimEncoderNew(frames.width(), frames.height(), &options));
    if (!encoder) {
        return std::nullopt;
    }
    // Each frame is added with its start time, the sum of the delays before it. Delays of 100, 50
    // and 200 give starts 0, 100 and 150, and the closing call gets 350.
    int timestamp = 0;
    for (int index = 0; index < frames.count(); ++index) {
        Picture picture;
        if (!picture.importFrame(frames, index, true) ||
            !WebPAnimEncoderAdd(encoder.get(), picture.get(), timestamp, &config)) {
            return std::nullopt;
        }
        timestamp += frames.delayMilliseconds(index);
    }
    // The closing call fixes the duration of the last frame.
    WebPData data;
    WebPDataInit(&data);
    std::optional<QByteArray> bytes;
    if (WebPAnimEncoderAdd(encoder.get(), nullptr, timestamp, nullptr) &&
        WebPAnimEncoderAssemble(encoder.get(), &data)) {
        bytes = QByteArray(reinterpret_cast<const char*>(data.bytes), static_cast<qsizetype>(data.size));
    }
    WebPDataClear(&data);
    return bytes;
}

// The 0 passed to both mux calls means the data is not copied, so `webp` and `profile` must stay
// alive and unchanged until assembly is done.
std::optional<QByteArray> withProfile(const QByteArray& webp, const QByteArray& profile) {
    const WebPData image{reinterpret_cast<const uint8_t*>(webp.constData()), static_cast<size_t>(webp.size())};
    const std::unique_ptr<WebPMux, MuxDelete> mux(WebPMuxCreate(&image, 0));
    const WebPData icc{reinterpret_cast<const uint8_t*>(profile.constData()), static_cast<size_t>(profile.size())};
    if (!mux || WebPMuxSetChunk(mux.get(), "ICCP", &icc, 0) != WEBP_MUX_OK) {
        return std::nullopt;
    }
    WebPData assembled;
    WebPDataInit(&assembled);
    std::optional<QByteArray> bytes;
    if (WebPMuxAssemble(mux.get(), &assembled) == WEBP_MUX_OK) {
        bytes = QByteArray(reinterpret_cast<const char*>(assembled.bytes), static_cast<qsizetype>(assembled.size));
    }
    WebPDataClear(&assembled);
    return bytes;
}

} // namespace

WebPCoder::WebPCoder() {
    // libvips is started with the image service's settings (no operation cache, a
    // few threads per operation): decoding on many threads per file loses a damaged
    // file's tile errors now and then, so a truncated source could pass as whole.
    imageio::initialize();
}

WebPCoder& WebPCoder::shared() {
    static WebPCoder coder;
    return coder;
}

// `failure` is written only while the source is opened; a rejected quality or a failed encode
// leaves it as it was.
std::optional<QByteArray> WebPCoder::encode(const Image& image, const Options& options, std::string* failure) const {
    const std::optional<WebPConfig> config = encoderConfig(options);
    if (!config) {
        return std::nullopt;
    }
    const std::optional<SourceFrames> frames = SourceFrames::open(image.url(), options.maxPixelSize, failure);
    if (!frames) {
        return std::nullopt;
    }
    std::optional<QByteArray> bytes =
        frames->count() > 1 ? encodeAnimation(*frames, *config) : encodeStill(*frames, *config);
    // If embedding fails, the finished image is dropped too, since without its profile its colours
    // would be misread.
    if (bytes && !frames->iccProfile().isEmpty()) {
        bytes = withProfile(*bytes, frames->iccProfile());
    }
    return bytes;
}

} // namespace webp
