// HEIC: written with libheif directly (HEVC through x265), so that the output holds
// exactly the metadata we give it: libvips' saver would add an EXIF block of its own.
// 8 bits per sample for the widest compatibility. Quality: libheif's 0...100 = 100 x quality.

#include "platform/imageio/Formats.h"

#include <libheif/heif.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace imageio::detail {

namespace {

struct HeifContext {
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    heif_image* image = nullptr;
    heif_image_handle* handle = nullptr;
    heif_encoding_options* options = nullptr;
    ~HeifContext() {
        if (handle) heif_image_handle_release(handle);
        if (image) heif_image_release(image);
        if (encoder) heif_encoder_release(encoder);
        if (options) heif_encoding_options_free(options);
        if (context) heif_context_free(context);
    }
};

bool failed(const heif_error& result, std::string& error) {
    if (result.code == heif_error_Ok) return false;
    error = std::string("libheif: ") + (result.message ? result.message : "error");
    return true;
}

heif_error appendToByteArray(heif_context*, const void* data, size_t size, void* userdata) {
    static_cast<QByteArray*>(userdata)->append(static_cast<const char*>(data), static_cast<qsizetype>(size));
    return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

int heifQuality(double quality) { return std::clamp(int(std::lround(quality * 100.0)), 0, 100); }

// x265's speed / size trade (libheif's default is "slow"). Measured on photos scaled to
// 1024 pixels at matched PSNR: "superfast" gives the same bytes as "slow" for a third of
// the CPU time; "ultrafast" is faster still but 7 % larger. MARROWVANE_X265_PRESET
// overrides it for measurements.
constexpr const char* kX265Preset = "superfast";

const char* x265Preset() {
    const char* preset = std::getenv("MARROWVANE_X265_PRESET");
    return preset && *preset ? preset : kX265Preset;
}

// x265 threads per encoder. A batch already converts one file per core, and x265's own
// pool (a thread per core for every encoder) took 3.5 times the memory (2.2 GB against
// 0.63 GB for 15 workers) for no shorter batch; one thread each was as fast.
// MARROWVANE_X265_POOLS overrides it (x265's --pools syntax).
constexpr const char* kX265Pools = "1";

const char* x265Pools() {
    const char* pools = std::getenv("MARROWVANE_X265_POOLS");
    return pools && *pools ? pools : kX265Pools;
}

} // namespace

bool heicEncoderAvailable() { return heif_have_encoder_for_format(heif_compression_HEVC) != 0; }

bool heifDecoderAvailable(bool av1) {
    return heif_have_decoder_for_format(av1 ? heif_compression_AV1 : heif_compression_HEVC) != 0;
}

std::optional<QByteArray> encodeHEIC(const EncodeInput& input, std::string& error) {
    VipsImagePtr image = withoutMetadata(input.image, true);
    if (!image) return std::nullopt;
    const bool alpha = vips_image_hasalpha(image.get()) != 0;
    const int bands = alpha ? 4 : 3;
    if (image->Bands != bands || image->BandFmt != VIPS_FORMAT_UCHAR) {
        error = "HEIC encoder expects 8-bit RGB or RGBA";
        return std::nullopt;
    }
    const QByteArray pixels = computePixels(image.get(), error);
    if (pixels.isEmpty()) return std::nullopt;
    const int width = image->Xsize, height = image->Ysize;

    HeifContext heif;
    if (failed(heif_context_get_encoder_for_format(heif.context, heif_compression_HEVC, &heif.encoder), error))
        return std::nullopt;
    if (input.quality && failed(heif_encoder_set_lossy_quality(heif.encoder, heifQuality(*input.quality)), error))
        return std::nullopt;
    if (failed(heif_encoder_set_parameter_string(heif.encoder, "preset", x265Preset()), error)) return std::nullopt;
    if (failed(heif_encoder_set_parameter_string(heif.encoder, "x265:pools", x265Pools()), error)) return std::nullopt;
    if (failed(heif_image_create(width, height, heif_colorspace_RGB,
                                 alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, &heif.image),
               error))
        return std::nullopt;
    if (failed(heif_image_add_plane(heif.image, heif_channel_interleaved, width, height, 8), error)) return std::nullopt;
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(heif.image, heif_channel_interleaved, &stride);
    if (!plane) {
        error = "libheif gave no image plane";
        return std::nullopt;
    }
    const std::size_t row = std::size_t(width) * bands;
    for (int y = 0; y < height; ++y)
        std::memcpy(plane + std::size_t(y) * stride, pixels.constData() + std::size_t(y) * row, row);

    const void* icc = nullptr;
    size_t iccLength = 0;
    if (vips_image_get_typeof(image.get(), VIPS_META_ICC_NAME) &&
        vips_image_get_blob(image.get(), VIPS_META_ICC_NAME, &icc, &iccLength) == 0 && icc && iccLength > 0) {
        if (failed(heif_image_set_raw_color_profile(heif.image, "prof", icc, iccLength), error)) return std::nullopt;
    }
    vips_error_clear();

    heif.options = heif_encoding_options_alloc();
    if (failed(heif_context_encode_image(heif.context, heif.image, heif.encoder, heif.options, &heif.handle), error))
        return std::nullopt;
    if (input.metadata) {
        const QByteArray exif = encodeExif(input.metadata->exif);
        if (!exif.isEmpty() &&
            failed(heif_context_add_exif_metadata(heif.context, heif.handle, exif.constData(), int(exif.size())), error))
            return std::nullopt;
        const QByteArray xmp = encodeXmp(input.metadata->xmp);
        if (!xmp.isEmpty() &&
            failed(heif_context_add_XMP_metadata(heif.context, heif.handle, xmp.constData(), int(xmp.size())), error))
            return std::nullopt;
    }
    QByteArray bytes;
    heif_writer writer{1, appendToByteArray};
    if (failed(heif_context_write(heif.context, &writer, &bytes), error)) return std::nullopt;
    return bytes;
}

} // namespace imageio::detail
