// The formats written by libvips savers: JPEG, PNG, TIFF, GIF, JPEG 2000, JPEG XL, and
// BMP and ICO through libvips' ImageMagick saver. Each quality mapping is here, once.

#include "platform/imageio/Formats.h"
#include "platform/imageio/VipsModules.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <zlib.h>

namespace imageio::detail {

namespace {

template <class Call>
std::optional<QByteArray> savedBytes(std::string& error, Call&& call) {
    void* buffer = nullptr;
    size_t length = 0;
    if (call(&buffer, &length) != 0 || !buffer) {
        error = vipsFailure("the image cannot be encoded");
        g_free(buffer);
        return std::nullopt;
    }
    QByteArray bytes(static_cast<const char*>(buffer), static_cast<qsizetype>(length));
    g_free(buffer);
    return bytes;
}

// Quality 0...1 onto a libvips "Q" of 1...100.
int vipsQ(double quality) { return std::clamp(int(std::lround(quality * 100.0)), 1, 100); }

bool carryMetadata(QByteArray& bytes, const EncodeInput& input, bool always, std::string& error) {
    static const SourceMetadata none;
    const SourceMetadata& metadata = input.metadata ? *input.metadata : none;
    if (!always && isEmpty(metadata)) return true;
    return replaceMetadata(bytes, metadata, error);
}

} // namespace

bool hasVipsOperation(const char* nickname) { return VipsModules::provides(nickname); }

VipsImagePtr withoutMetadata(VipsImage* image, bool keepProfile) {
    VipsImagePtr copy = vipsCall([&](VipsImage** out) { return vips_copy(image, out, nullptr); });
    if (!copy) return nullptr;
    gchar** fields = vips_image_get_fields(copy.get());
    for (gchar** field = fields; field && *field; ++field) {
        const char* name = *field;
        const bool drop = std::strcmp(name, VIPS_META_EXIF_NAME) == 0 || std::strcmp(name, VIPS_META_XMP_NAME) == 0 ||
                          std::strcmp(name, VIPS_META_IPTC_NAME) == 0 ||
                          std::strcmp(name, VIPS_META_PHOTOSHOP_NAME) == 0 ||
                          std::strcmp(name, VIPS_META_ORIENTATION) == 0 || std::strncmp(name, "exif-", 5) == 0 ||
                          std::strncmp(name, "png-comment", 11) == 0 || std::strcmp(name, "gif-comment") == 0 ||
                          (!keepProfile && std::strcmp(name, VIPS_META_ICC_NAME) == 0);
        if (drop) vips_image_remove(copy.get(), name);
    }
    g_strfreev(fields);
    return copy;
}

QByteArray computePixels(VipsImage* image, std::string& error) {
    size_t size = 0;
    void* memory = vips_image_write_to_memory(image, &size);
    if (!memory) {
        error = vipsFailure("the image cannot be decoded");
        return {};
    }
    QByteArray bytes(static_cast<const char*>(memory), static_cast<qsizetype>(size));
    g_free(memory);
    return bytes;
}

// JPEG: libjpeg through jpegsave. Quality: Q = 100 x quality (default: libvips' 75).
std::optional<QByteArray> encodeJPEG(const EncodeInput& input, std::string& error) {
    VipsImagePtr image = withoutMetadata(input.image, true);
    if (!image) return std::nullopt;
    const int q = input.quality ? vipsQ(*input.quality) : 75;
    auto bytes = savedBytes(error, [&](void** buffer, size_t* length) {
        return vips_jpegsave_buffer(image.get(), buffer, length, "Q", q, "optimize_coding", TRUE, nullptr);
    });
    // libvips adds an EXIF block of its own; the output gets exactly ours.
    if (bytes && !carryMetadata(*bytes, input, true, error)) return std::nullopt;
    return bytes;
}

namespace {

// Puts EXIF into an "eXIf" chunk (PNG 1.5), just before the first IDAT, where current
// readers look for it; exiv2 0.27 would write the older ImageMagick text chunk.
bool insertPNGExif(QByteArray& png, const QByteArray& exif) {
    if (exif.isEmpty()) return true;
    qsizetype at = 8;
    while (at + 8 <= png.size()) {
        const auto* p = reinterpret_cast<const unsigned char*>(png.constData() + at);
        const quint32 length = (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
        if (std::memcmp(p + 4, "IDAT", 4) == 0) {
            QByteArray chunk;
            for (int shift = 24; shift >= 0; shift -= 8) chunk.append(char((quint32(exif.size()) >> shift) & 0xff));
            QByteArray body = QByteArray("eXIf", 4) + exif;
            chunk.append(body);
            const quint32 crc = crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()));
            for (int shift = 24; shift >= 0; shift -= 8) chunk.append(char((crc >> shift) & 0xff));
            png.insert(at, chunk);
            return true;
        }
        at += qsizetype(length) + 12;
    }
    return false;
}

} // namespace

// PNG: lossless; quality does not apply.
std::optional<QByteArray> encodePNG(const EncodeInput& input, std::string& error) {
    VipsImagePtr image = withoutMetadata(input.image, true);
    if (!image) return std::nullopt;
    auto bytes = savedBytes(error, [&](void** buffer, size_t* length) {
        return vips_pngsave_buffer(image.get(), buffer, length, "compression", 6, nullptr);
    });
    if (!bytes || !input.metadata || isEmpty(*input.metadata)) return bytes;
    SourceMetadata textChunks = *input.metadata;  // XMP and IPTC go through exiv2
    textChunks.exif.clear();
    if (!isEmpty(textChunks) && !replaceMetadata(*bytes, textChunks, error)) return std::nullopt;
    if (!insertPNGExif(*bytes, encodeExif(input.metadata->exif))) {
        error = "PNG without image data";
        return std::nullopt;
    }
    return bytes;
}

// TIFF: LZW with a horizontal predictor (lossless, readable everywhere); quality does not apply.
std::optional<QByteArray> encodeTIFF(const EncodeInput& input, std::string& error) {
    VipsImagePtr image = withoutMetadata(input.image, true);
    if (!image) return std::nullopt;
    auto bytes = savedBytes(error, [&](void** buffer, size_t* length) {
        return vips_tiffsave_buffer(image.get(), buffer, length, "compression", VIPS_FOREIGN_TIFF_COMPRESSION_LZW,
                                    "predictor", VIPS_FOREIGN_TIFF_PREDICTOR_HORIZONTAL, nullptr);
    });
    if (bytes && !carryMetadata(*bytes, input, false, error)) return std::nullopt;
    return bytes;
}

// GIF: cgif with a quantised palette; quality does not apply.
std::optional<QByteArray> encodeGIF(const EncodeInput& input, std::string& error) {
    VipsImagePtr image = withoutMetadata(input.image, false);
    if (!image) return std::nullopt;
    return savedBytes(error, [&](void** buffer, size_t* length) {
        return vips_gifsave_buffer(image.get(), buffer, length, nullptr);
    });
}

// JPEG 2000: OpenJPEG. Quality: Q = 100 x quality (default: libvips' 48).
std::optional<QByteArray> encodeJPEG2000(const EncodeInput& input, std::string& error) {
    VipsImagePtr image = withoutMetadata(input.image, false);
    if (!image) return std::nullopt;
    const int q = input.quality ? vipsQ(*input.quality) : 48;
    auto bytes = savedBytes(error, [&](void** buffer, size_t* length) {
        return vips_jp2ksave_buffer(image.get(), buffer, length, "Q", q, nullptr);
    });
    if (bytes && !carryMetadata(*bytes, input, false, error)) return std::nullopt;
    return bytes;
}

namespace {

QByteArray isoBox(const char* type, const QByteArray& payload) {
    const quint64 size = quint64(payload.size()) + 8;
    QByteArray box;
    if (size > 0xffffffffull) {
        box.append("\0\0\0\1", 4);
        box.append(type, 4);
        for (int shift = 56; shift >= 0; shift -= 8) box.append(char(((size + 8) >> shift) & 0xff));
    } else {
        for (int shift = 24; shift >= 0; shift -= 8) box.append(char((size >> shift) & 0xff));
        box.append(type, 4);
    }
    box.append(payload);
    return box;
}

// libvips 8.14 writes a bare JPEG XL codestream without metadata. With EXIF or XMP to
// carry, the codestream goes into the ISO-BMFF container with "Exif" and "xml " boxes.
QByteArray jxlContainer(const QByteArray& codestream, const SourceMetadata& metadata) {
    const QByteArray exif = encodeExif(metadata.exif);
    const QByteArray xmp = encodeXmp(metadata.xmp);
    if (exif.isEmpty() && xmp.isEmpty()) return codestream;
    if (!codestream.startsWith("\xff\x0a")) return codestream;  // already a container
    QByteArray file = QByteArray("\0\0\0\x0cJXL \r\n\x87\n", 12);
    file.append(isoBox("ftyp", QByteArray("jxl \0\0\0\0jxl ", 12)));
    if (!exif.isEmpty()) file.append(isoBox("Exif", QByteArray(4, '\0') + exif));  // TIFF header at offset 0
    if (!xmp.isEmpty()) file.append(isoBox("xml ", xmp));
    file.append(isoBox("jxlc", codestream));
    return file;
}

} // namespace

// JPEG XL: libjxl. Quality: Q = 100 x quality (default: libvips' 75).
std::optional<QByteArray> encodeJXL(const EncodeInput& input, std::string& error) {
    VipsImagePtr image = withoutMetadata(input.image, true);
    if (!image) return std::nullopt;
    VipsModules::load(VipsModules::Module::jxl);
    const int q = input.quality ? vipsQ(*input.quality) : 75;
    auto bytes = savedBytes(error, [&](void** buffer, size_t* length) {
        return vips_jxlsave_buffer(image.get(), buffer, length, "Q", q, nullptr);
    });
    if (bytes && input.metadata) *bytes = jxlContainer(*bytes, *input.metadata);
    return bytes;
}

// The first BMP or ICO of a process tries ImageMagick's round trip (magickWorks()).
namespace {
bool magickWritesHere(std::string& error) {
    if (magickWorks()) return true;
    error = "ImageMagick cannot write this type on this system";
    return false;
}
} // namespace

// BMP: ImageMagick through magicksave, 24-bit (or 8-bit grey); no quality.
std::optional<QByteArray> encodeBMP(const EncodeInput& input, std::string& error) {
    if (!magickWritesHere(error)) return std::nullopt;
    VipsImagePtr image = withoutMetadata(input.image, false);
    if (!image) return std::nullopt;
    return savedBytes(error, [&](void** buffer, size_t* length) {
        return vips_magicksave_buffer(image.get(), buffer, length, "format", "BMP3", nullptr);
    });
}

// ICO: ImageMagick through magicksave, one icon of at most 256 pixels; no quality.
std::optional<QByteArray> encodeICO(const EncodeInput& input, std::string& error) {
    if (!magickWritesHere(error)) return std::nullopt;
    VipsImagePtr image = withoutMetadata(input.image, false);
    if (!image) return std::nullopt;
    return savedBytes(error, [&](void** buffer, size_t* length) {
        return vips_magicksave_buffer(image.get(), buffer, length, "format", "ICO", nullptr);
    });
}

// libvips' ImageMagick module can be absent or unable to write (a policy of
// ImageMagick's own may forbid a type); try a tiny image once, when a BMP or ICO is
// first written rather than at start-up.
bool magickWorks() {
    static const bool works = [] {
        VipsModules::load(VipsModules::Module::magick);
        if (!hasVipsOperation("magicksave_buffer") || !hasVipsOperation("magickload_buffer")) return false;
        VipsImagePtr black = vipsCall([](VipsImage** out) { return vips_black(out, 4, 4, "bands", 3, nullptr); });
        if (!black) return false;
        VipsImagePtr pixels = vipsCall([&](VipsImage** out) { return vips_cast(black.get(), out, VIPS_FORMAT_UCHAR, nullptr); });
        if (!pixels) return false;
        void* buffer = nullptr;
        size_t length = 0;
        if (vips_magicksave_buffer(pixels.get(), &buffer, &length, "format", "BMP3", nullptr) != 0) {
            vips_error_clear();
            return false;
        }
        VipsImagePtr back(vips_image_new_from_buffer(buffer, length, "", nullptr));
        void* decoded = back && back->Xsize == 4 ? vips_image_write_to_memory(back.get(), &length) : nullptr;
        const bool ok = decoded != nullptr;
        g_free(decoded);
        g_free(buffer);
        vips_error_clear();
        return ok;
    }();
    return works;
}

} // namespace imageio::detail
