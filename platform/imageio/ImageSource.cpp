/*
 * Opens an image from a file or from bytes, describes it and decodes it on request. Opening picks
 * a libvips loader from the first bytes, or by libvips' own sniffing, decides how that loader gets
 * its input, and then finishOpening() reads the header into the shared Impl. Files found damaged
 * still open: the reason is kept and reported by decodingRefusal(). Metadata is read at the first
 * request for full properties, and each libvips decode builds a new loader operation through
 * Impl::load().
 */
#include "platform/imageio/ImageSource.h"
#include "platform/imageio/JpegEndMarker.h"
#include "platform/imageio/PngImageData.h"

#include "platform/imageio/Formats.h"
#include "platform/imageio/ImageIO.h"
#include "platform/imageio/SourceImpl.h"
#include "platform/imageio/VipsModules.h"
#include "platform/imageio/SvgReferences.h"


#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <system_error>

namespace imageio {

using detail::VipsImagePtr;

namespace {

// The loader families we open, by the prefix of the libvips loader nickname.
// Loaders of other families (csv, matrix, fits, raw, vips, ...) are not images to us.
struct LoaderFamily {
    // Matched against the start of a nickname, so "pngload" covers both "pngload_source" and
    // "pngload_buffer".
    const char* prefix;
    // The name later steps branch on, such as the extra checks for "svg", "pdf" and "magick".
    const char* family;
    const char* typeIdentifier;  // "" when it depends on the file
};
const std::vector<LoaderFamily>& loaderFamilies() {
    static const std::vector<LoaderFamily> families = {
        {"jpegload", "jpeg", "public.jpeg"},
        {"pngload", "png", "public.png"},
        {"webpload", "webp", "org.webmproject.webp"},
        {"tiffload", "tiff", "public.tiff"},
        {"gifload", "gif", "com.compuserve.gif"},
        {"heifload", "heif", ""},
        {"jp2kload", "jp2k", "public.jpeg-2000"},
        {"jxlload", "jxl", "public.jxl"},
        {"svgload", "svg", "public.svg-image"},
        {"pdfload", "pdf", "com.adobe.pdf"},
        {"openexrload", "exr", "com.ilm.openexr-image"},
        {"radload", "rad", "public.radiance"},
        {"ppmload", "ppm", "public.pbm"},
        {"magickload", "magick", ""},
    };
    return families;
}

// The returned pointer stays valid for the life of the process because the table never changes. An
// empty nickname, or one such as "csvload", matches no prefix and gives nullptr, which callers
// take as "not an image".
const LoaderFamily* familyOfLoader(const std::string& nickname) {
    for (const auto& family : loaderFamilies())
        if (nickname.rfind(family.prefix, 0) == 0) return &family;
    return nullptr;
}

// The vips_foreign_find_* calls return a class name, while the family table and
// vips_operation_new() work with nicknames, so it is translated here. A null name, meaning no
// loader was found, becomes an empty string.
std::string nicknameOf(const char* operationName) {
    if (!operationName) return {};
    const GType type = vips_type_find("VipsOperation", operationName);
    if (!type) return operationName;
    const char* nickname = vips_nickname_find(type);
    return nickname ? nickname : operationName;
}

// Copies the bytes, because libvips hands out a pointer into memory the image owns and the header
// image is released at the end of finishOpening(). The presence test comes first so that an absent
// field leaves no message in libvips' error buffer.
QByteArray blobField(VipsImage* image, const char* name) {
    if (!vips_image_get_typeof(image, name)) return {};
    const void* data = nullptr;
    size_t length = 0;
    if (vips_image_get_blob(image, name, &data, &length) != 0 || !data) {
        vips_error_clear();
        return {};
    }
    return QByteArray(static_cast<const char*>(data), static_cast<qsizetype>(length));
}

std::string stringField(VipsImage* image, const char* name) {
    if (!vips_image_get_typeof(image, name)) return {};
    const char* value = nullptr;
    if (vips_image_get_string(image, name, &value) != 0 || !value) {
        vips_error_clear();
        return {};
    }
    return value;
}

// Returning nullopt keeps an absent field distinct from a stored 0.
std::optional<int> intField(VipsImage* image, const char* name) {
    if (!vips_image_get_typeof(image, name)) return std::nullopt;
    int value = 0;
    if (vips_image_get_int(image, name, &value) != 0) {
        vips_error_clear();
        return std::nullopt;
    }
    return value;
}

// The type of a file a magick loader reads: from its first bytes, else its extension.
std::string magickTypeIdentifier(const QByteArray& head, const std::filesystem::path* path) {
    // Content wins over the name: a file called "a.tga" that starts with "BM" is reported as BMP.
    if (head.startsWith("BM")) return "com.microsoft.bmp";
    // The explicit length is needed because the signature starts with a zero byte; read as a C
    // string it would be empty and match every file.
    if (head.startsWith(QByteArray("\0\0\1\0", 4))) return "com.microsoft.ico";
    if (head.startsWith("8BPS")) return "com.adobe.photoshop-image";
    // Data in memory has no path, so a type told only by its extension, such as TGA, is recognised
    // only when opened from a file.
    if (path) {
        std::string extension = path->extension().string();
        if (!extension.empty()) extension.erase(0, 1);
        // The cast matters: passing a negative char to tolower is undefined, and names may hold
        // bytes above 127.
        for (auto& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (extension == "tga" || extension == "icb" || extension == "vda" || extension == "vst")
            return "com.truevision.tga-image";
        if (extension == "bmp" || extension == "dib") return "com.microsoft.bmp";
        if (extension == "ico") return "com.microsoft.ico";
        if (extension == "psd") return "com.adobe.photoshop-image";
    }
    // The value that acceptsMagickType() turns down.
    return "public.image";
}

// An icon family holds a few images of at most 1024 x 1024; far larger files are not icons.
constexpr std::uintmax_t kMaxICNSFileSize = std::uintmax_t{64} << 20;

// Does no bounds check: the caller must make sure that at + 4 bytes exist. Bytes 00 01 00 00 give
// 65536.
std::uint32_t bigEndian32(const QByteArray& bytes, qsizetype at) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData() + at);
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
}

// A file shorter than `size` gives a shorter array, and one that cannot be opened an empty one, so
// callers must check the length before indexing.
QByteArray readHead(const std::filesystem::path& path, std::size_t size) {
    std::ifstream stream(path, std::ios::binary);
    QByteArray head(static_cast<qsizetype>(size), '\0');
    stream.read(head.data(), static_cast<std::streamsize>(size));
    head.resize(static_cast<qsizetype>(stream.gcount()));
    return head;
}

// The last `size` bytes of a file, and the file's length.
QByteArray readTail(const std::filesystem::path& path, std::size_t size, qint64& fileSize) {
    // Opening at the end makes tellg() return the file's length.
    std::ifstream stream(path, std::ios::binary | std::ios::ate);
    fileSize = stream ? qint64(stream.tellg()) : 0;
    // Clamped for short files: asking for 1024 bytes of a 300-byte file starts at 0 and returns
    // all 300.
    const qint64 start = std::max<qint64>(0, fileSize - qint64(size));
    stream.seekg(start);
    QByteArray tail(static_cast<qsizetype>(fileSize - start), '\0');
    stream.read(tail.data(), static_cast<std::streamsize>(tail.size()));
    tail.resize(static_cast<qsizetype>(stream.gcount()));
    return tail;
}

// Reads a whole file; the path is used as bytes (names need not be UTF-8).
std::optional<QByteArray> readWhole(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    if (!stream) return std::nullopt;
    QByteArray bytes;
    // The last, partial read sets the fail bit, so the loop also goes on while gcount() is
    // positive: a 70000-byte file is appended as 65536 and then 4464 bytes.
    char chunk[65536];
    while (stream.read(chunk, sizeof chunk) || stream.gcount() > 0) bytes.append(chunk, qsizetype(stream.gcount()));
    // Reaching the end sets eof and fail but not bad, so an empty file gives an empty array and
    // only a read error gives nullopt.
    if (stream.bad()) return std::nullopt;
    return bytes;
}

// A JPEG file that lacks its end marker, examined (see JpegEndMarker.h); nothing for
// any other file, most of which are read no further than their last two bytes.
std::optional<detail::JPEGWithoutEndMarker> jpegWithoutEndMarker(const std::filesystem::path& path) {
    qint64 fileSize = 0;
    // FF D9 is JPEG's end-of-image marker. Finding it as the last two bytes spares reading the
    // whole file.
    if (readTail(path, 2, fileSize) == QByteArray("\xff\xd9", 2)) return std::nullopt;
    const auto data = readWhole(path);
    if (!data) return std::nullopt;
    return detail::examineJPEGWithoutEndMarker(*data);
}

// Why a PNG file cut short cannot be whole (see PngImageData.h); nothing for any other
// file, most of which are read no further than their last twelve bytes.
std::optional<std::string> truncatedPNG(const std::filesystem::path& path) {
    qint64 fileSize = 0;
    // A PNG's closing IEND chunk is twelve bytes: length, type and checksum of four bytes each,
    // with no data. A file with other bytes after it is read whole and judged by its contents.
    if (detail::endsWithPNGEndChunk(readTail(path, 12, fileSize))) return std::nullopt;
    const auto data = readWhole(path);
    if (!data) return std::nullopt;
    return detail::truncatedPNGImageData(*data);
}

QString colorModelOf(VipsInterpretation interpretation, int bands, bool hasAlpha) {
    switch (interpretation) {
    case VIPS_INTERPRETATION_CMYK:
        return kImagePropertyColorModelCMYK;
    case VIPS_INTERPRETATION_LAB:
    case VIPS_INTERPRETATION_LABQ:
    case VIPS_INTERPRETATION_LABS:
    case VIPS_INTERPRETATION_LCH:
        return kImagePropertyColorModelLab;
    case VIPS_INTERPRETATION_B_W:
    case VIPS_INTERPRETATION_GREY16:
        return kImagePropertyColorModelGray;
    default:
        // Counts colour bands without alpha: four bands with alpha leave 3 and mean RGB, two with
        // alpha leave 1 and mean Gray.
        return (bands - (hasAlpha ? 1 : 0)) < 3 ? kImagePropertyColorModelGray : kImagePropertyColorModelRGB;
    }
}

// The depth used when the header states none. The default of 32 covers the integer and float
// formats, and single-precision complex, counted per component.
int bitsOf(VipsBandFormat format) {
    switch (format) {
    case VIPS_FORMAT_UCHAR:
    case VIPS_FORMAT_CHAR:
        return 8;
    case VIPS_FORMAT_USHORT:
    case VIPS_FORMAT_SHORT:
        return 16;
    case VIPS_FORMAT_DOUBLE:
    case VIPS_FORMAT_DPCOMPLEX:
        return 64;
    default:
        return 32;
    }
}

// The description of an ICC profile ('desc' tag, v2 text or v4 multi-localized).
QString profileDescription(const QByteArray& icc) {
    // Gives 0 for a position outside the profile, so a damaged profile leads to a zero count or
    // length instead of a read past its end.
    auto be32 = [&](qsizetype at) -> quint32 {
        if (at < 0 || at + 4 > icc.size()) return 0;
        const auto* p = reinterpret_cast<const unsigned char*>(icc.constData() + at);
        return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
    };
    // An ICC profile starts with a 128-byte header followed by a 4-byte tag count, so the tag
    // table begins at 132.
    if (icc.size() < 132) return {};
    const quint32 count = be32(128);
    // The cap bounds the search when a damaged profile declares a huge tag count.
    for (quint32 i = 0; i < count && i < 256; ++i) {
        // Each table entry is 12 bytes: signature, offset and size. Entry 2 therefore starts at
        // 132 + 24 = 156.
        const qsizetype entry = 132 + qsizetype(i) * 12;
        if (entry + 12 > icc.size()) break;
        if (icc.mid(entry, 4) != "desc") continue;
        const qsizetype offset = be32(entry + 4), size = be32(entry + 8);
        if (offset + size > icc.size() || size < 12) return {};
        const QByteArray type = icc.mid(offset, 4);
        if (type == "desc") {
            // In the v2 layout the text length is at byte 8 of the tag and the text at byte 12.
            // The length includes the terminating zero, which is removed from the result.
            const quint32 length = be32(offset + 8);
            if (length == 0 || offset + 12 + qsizetype(length) > icc.size()) return {};
            return QString::fromLatin1(icc.constData() + offset + 12, int(length)).remove(QChar(0)).trimmed();
        }
        if (type == "mluc") {
            const quint32 records = be32(offset + 8);
            if (records == 0) return {};
            // The first record is used, whatever its language: its length is at byte 20 and its
            // offset at byte 24. That offset counts from the start of the tag, not of the profile,
            // hence offset + start below.
            const qsizetype length = be32(offset + 20), start = be32(offset + 24);
            if (offset + start + length > icc.size()) return {};
            QString text;
            // The text is big-endian UTF-16, so 00 41 becomes "A". The condition k + 1 < length
            // leaves out an odd last byte.
            for (qsizetype k = 0; k + 1 < length; k += 2) {
                const auto* p = reinterpret_cast<const unsigned char*>(icc.constData() + offset + start + k);
                text.append(QChar(char16_t((p[0] << 8) | p[1])));
            }
            return text.remove(QChar(0)).trimmed();
        }
        return {};
    }
    return {};
}

// Takes over an Impl whose input kind is set and, unless it is ICNS, whose loader, family and type
// are too. Gives nullptr when the header cannot be read or the size is not positive.
std::shared_ptr<ImageSource> finishOpening(std::unique_ptr<ImageSource::Impl> impl) {
    using Impl = ImageSource::Impl;
    QByteArray icc;
    bool hasResolution = false;
    double xres = 1.0, yres = 1.0;
    int bitsPerSample = 0;
    // ICNS was decoded before this call, which also set the size, so there is no header to load
    // and these values are fixed.
    if (impl->input == Impl::Input::icns) {
        impl->family = "icns";
        impl->typeIdentifier = "com.apple.icns";
        impl->bands = 4;
        impl->hasAlpha = true;
    } else {
        std::string error;
        // Building the loader at its defaults reads the header; libvips computes pixels only when
        // they are asked for. The error text is dropped, as a failed opening is reported by
        // nullptr alone.
        VipsImagePtr header = impl->load({}, error);
        if (!header) return nullptr;
        VipsImage* image = header.get();
        impl->width = image->Xsize;
        // libvips can stack pages in one tall image, so the height of a single page is taken, not
        // Ysize.
        impl->height = vips_image_get_page_height(image);
        impl->pages = std::max(1, vips_image_get_n_pages(image));
        impl->orientation = vips_image_get_orientation(image);
        impl->bands = image->Bands;
        impl->format = image->BandFmt;
        impl->interpretation = image->Type;
        impl->hasAlpha = vips_image_hasalpha(image);
        xres = image->Xres;
        yres = image->Yres;
        // libvips uses 1.0 pixel per millimetre when a file records no resolution. That value
        // counts as recorded only if a resolution unit is present too.
        hasResolution = vips_image_get_typeof(image, "resolution-unit") != 0 || std::abs(xres - 1.0) > 1e-9 ||
                        std::abs(yres - 1.0) > 1e-9;
        impl->exifBlob = blobField(image, VIPS_META_EXIF_NAME);
        impl->xmpBlob = blobField(image, VIPS_META_XMP_NAME);
        icc = blobField(image, VIPS_META_ICC_NAME);
        if (auto bits = intField(image, "bits-per-sample")) bitsPerSample = *bits;
        // Read second, so it wins if both fields exist. A declared depth also beats the one
        // implied by the sample format: 10 bits held in 16-bit samples are reported as 10.
        if (auto bits = intField(image, "heif-bitdepth")) bitsPerSample = *bits;
        if (impl->family == "heif") {
            const std::string compression = stringField(image, "heif-compression");
            // HEIC and AVIF share one container and loader, so the compression inside decides the
            // type; an absent or different one gives the general HEIF type.
            impl->typeIdentifier = compression == "av1" ? "org.aomedia.avif"
                                   : compression == "hevc" ? "public.heic"
                                                           : "public.heif";
        }
    }
    if (impl->width <= 0 || impl->height <= 0) return nullptr;

    Properties& p = impl->headerProperties;
    p.insert(kImagePropertyPixelWidth, qint64(impl->width));
    p.insert(kImagePropertyPixelHeight, qint64(impl->height));
    // A value outside 1 to 8 is published as 1, while impl->orientation keeps what libvips
    // returned.
    p.insert(kImagePropertyOrientation, qint64(impl->orientation >= 1 && impl->orientation <= 8 ? impl->orientation : 1));
    p.insert(kImagePropertyDepth, qint64(bitsPerSample > 0 ? bitsPerSample : bitsOf(impl->format)));
    p.insert(kImagePropertyColorModel, colorModelOf(impl->interpretation, impl->bands, impl->hasAlpha));
    p.insert(kImagePropertyHasAlpha, impl->hasAlpha);
    if (hasResolution) {
        // libvips resolutions are in pixels per millimetre. Multiplying by 25.4 gives dots per
        // inch, and rounding to three decimals hides conversion noise: 2.8346457 becomes 72.
        p.insert(kImagePropertyDPIWidth, std::round(xres * 25.4 * 1000.0) / 1000.0);
        p.insert(kImagePropertyDPIHeight, std::round(yres * 25.4 * 1000.0) / 1000.0);
    }
    if (!icc.isEmpty()) {
        p.insert(kImagePropertyProfileData, icc);
        const QString name = profileDescription(icc);
        if (!name.isEmpty()) p.insert(kImagePropertyProfileName, name);
    }
    return std::make_shared<ImageSource>(std::move(impl));
}

// The loader for the common formats, told from their first bytes without asking every
// libvips loader in turn (which costs more than reading the header itself); "" when
// the bytes are not one of them, and libvips sniffs.
std::string loaderFromSignature(const QByteArray& head, const char* suffix) {
    // The length test makes short input a plain mismatch. memcmp is used because several
    // signatures contain zero bytes. The furthest comparison ends at byte 12, so the 16 bytes
    // callers pass are enough.
    auto at = [&](int offset, const char* bytes, int length) {
        return head.size() >= offset + length && std::memcmp(head.constData() + offset, bytes, std::size_t(length)) == 0;
    };
    // Stays null for formats without an entry here, such as SVG, PDF and BMP. RIFF is a container
    // for other formats too, so WebP is also checked at byte 8, and the HEIF brands are compared
    // from byte 4 because the box size before them varies.
    const char* base = nullptr;
    if (at(0, "\xff\xd8\xff", 3))
        base = "jpegload";
    else if (at(0, "\x89PNG\r\n\x1a\n", 8))
        base = "pngload";
    else if (at(0, "GIF8", 4))
        base = "gifload";
    else if (at(0, "RIFF", 4) && at(8, "WEBP", 4))
        base = "webpload";
    else if (at(0, "II*\0", 4) || at(0, "MM\0*", 4) || at(0, "II+\0", 4) || at(0, "MM\0+", 4))
        base = "tiffload";
    else if (at(4, "ftypheic", 8) || at(4, "ftypheix", 8) || at(4, "ftypmif1", 8) || at(4, "ftypmsf1", 8) ||
             at(4, "ftypavif", 8) || at(4, "ftyphevc", 8) || at(4, "ftypheim", 8) || at(4, "ftypheis", 8))
        base = "heifload";
    else if (at(0, "\xff\x0a", 2) || at(0, "\0\0\0\x0cJXL \r\n\x87\n", 12))
        base = "jxlload";
    else if (at(0, "\0\0\0\x0cjP  \r\n\x87\n", 12) || at(0, "\xff\x4f\xff\x51", 4))
        base = "jp2kload";
    if (!base) return {};
    // Which loaders exist does not change while the process runs.
    static const std::set<std::string> available = [] {
        // Filled once with those of the sixteen loader and suffix pairs that exist; later calls
        // only look names up.
        std::set<std::string> names;
        for (const char* loader : {"jpegload", "pngload", "gifload", "webpload", "tiffload", "heifload", "jxlload", "jp2kload"})
            for (const char* kind : {"_source", "_buffer"})
                if (detail::hasVipsOperation((std::string(loader) + kind).c_str())) names.insert(std::string(loader) + kind);
        return names;
    }();
    const std::string nickname = std::string(base) + suffix;
    // With the loader absent, the caller falls back to libvips' sniffing.
    if (!available.count(nickname)) return {};
    // The module holding the loader must be in place before load() creates the operation by this
    // name.
    detail::VipsModules::loadFor(nickname);
    return nickname;
}

// ImageMagick reads a great many formats; only those we list are opened with it, so
// the rest of its parsers never see an untrusted file.
bool acceptsMagickType(const std::string& typeIdentifier) { return typeIdentifier != "public.image"; }

// Kept for later: decodingRefusal() checks both values and decodedPixelCount() adds the pixels.
void countReferences(ImageSource::Impl& impl, const detail::SvgReferences& references) {
    impl.referencedPixels = references.pixels;
    impl.referenceRefusal = references.refusal;
}

// libvips may read a trailing bracket as loader options, so a file named "scan[2]" could be taken
// for "scan" with options. createWithURL() passes the contents of such a file instead of its name.
bool endsWithBracket(const std::filesystem::path& path) {
    const std::string text = path.string();
    return !text.empty() && std::strchr(")]}>", text.back()) != nullptr;
}

} // namespace

ImageSource::ImageSource(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because unique_ptr can destroy Impl only where it is a complete type.
ImageSource::~ImageSource() = default;

void ImageSource::Impl::readMetadata() const {
    // Threads asking at the same time wait for one read and share its result. If the read throws,
    // the flag stays unset and the next call tries again.
    std::call_once(metadataRead_, [this] {
        metadata_ = detail::readSourceMetadata(path.empty() ? nullptr : &path, &data, exifBlob, xmpBlob);
        // Starts from the header's properties, to which those found in the metadata are then
        // added.
        properties_ = headerProperties;
        detail::addMetadataProperties(*metadata_, properties_);
    });
}

// The reference stays valid as long as the Impl does. This and properties() trigger the same
// single read.
const detail::SourceMetadata& ImageSource::Impl::metadata() const {
    readMetadata();
    return *metadata_;
}

const Properties& ImageSource::Impl::properties() const {
    readMetadata();
    return properties_;
}

// Every call builds its own operation, so one source can be decoded repeatedly at different
// shrinks or scales. On failure the result is null and `error` says why.
VipsImagePtr ImageSource::Impl::load(const LoadParameters& parameters, std::string& error) const {
    VipsOperation* operation = vips_operation_new(loader.c_str());
    if (!operation) {
        error = detail::vipsFailure("the image's loader is missing");
        return nullptr;
    }
    VipsObject* object = VIPS_OBJECT(operation);
    GObjectClass* objectClass = G_OBJECT_GET_CLASS(operation);
    // Loaders differ in the options they have, and GObject warns about setting an unknown
    // property, so each optional one is looked up first.
    auto has = [&](const char* name) { return g_object_class_find_property(objectClass, name) != nullptr; };

    switch (input) {
    case Input::source: {
        VipsSource* source = vips_source_new_from_file(path.c_str());
        if (!source) {
            error = detail::vipsFailure("the file cannot be read");
            g_object_unref(operation);
            return nullptr;
        }
        g_object_set(operation, "source", source, nullptr);
        // The operation holds its own reference by now; this drops ours, so the source is freed
        // along with its users.
        g_object_unref(source);
        break;
    }
    case Input::file:
        g_object_set(operation, "filename", path.c_str(), nullptr);
        break;
    case Input::buffer: {
        // The null free function means libvips borrows the bytes without copying them. `data` must
        // stay alive and unchanged until the returned image has been fully used.
        VipsBlob* blob = vips_blob_new(nullptr, data.constData(), static_cast<size_t>(data.size()));
        g_object_set(operation, "buffer", blob, nullptr);
        vips_area_unref(VIPS_AREA(blob));
        break;
    }
    case Input::icns: {
        g_object_unref(operation);
        error = "not a libvips input";
        return nullptr;
    }
    }
    // Sequential access lets libvips stream the rows from top to bottom instead of holding the
    // whole decoded image; users of the result must read it in that order.
    if (has("access")) g_object_set(operation, "access", VIPS_ACCESS_SEQUENTIAL, nullptr);
    // One policy for every loader: a truncated or corrupt image fails.
    if (has("fail_on")) g_object_set(operation, "fail_on", VIPS_FAIL_ON_ERROR, nullptr);
    // "unlimited" stays off for every loader. For HEIF it would lift libheif's security
    // limits (at most 16384 pixels an edge in libheif 1.15), which keep grids of one
    // tile referred to thousands of times from asking for gigabytes; for SVG it lifts
    // libxml2's nesting and entity limits, and a few kilobytes of nested groups
    // overflow the stack or nested entities parse for minutes.
    if (parameters.jpegShrink > 1 && has("shrink")) g_object_set(operation, "shrink", parameters.jpegShrink, nullptr);
    // A loader without this property ignores the request, so callers cannot assume the result has
    // been scaled.
    if (parameters.scale != 1.0 && has("scale")) g_object_set(operation, "scale", parameters.scale, nullptr);

    if (vips_object_build(object) != 0) {
        error = detail::vipsFailure("the image cannot be decoded");
        // libvips requires the outputs of a failed build to be released as well, before the
        // operation itself.
        vips_object_unref_outputs(object);
        g_object_unref(operation);
        return nullptr;
    }
    VipsImage* out = nullptr;
    // g_object_get() returns a new reference, which must be taken before the outputs are released
    // below; VipsImagePtr then owns it.
    g_object_get(operation, "out", &out, nullptr);
    vips_object_unref_outputs(object);
    g_object_unref(operation);
    if (!out) error = "the loader gave no image";
    return VipsImagePtr(out);
}

void prepareToOpen(const std::filesystem::path& url) {
    initialize();
    // When the signature is known, loaderFromSignature() has already loaded the module that format
    // needs. Only an unknown one costs loading them all.
    if (loaderFromSignature(readHead(url, 16), "_source").empty()) detail::VipsModules::loadAll();
}

// Gives nullptr for whatever cannot be opened as a listed image type. A JPEG or PNG found cut
// short may still open, so that its size and properties can be read.
std::shared_ptr<ImageSource> ImageSource::createWithURL(const std::filesystem::path& path) {
    initialize();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return nullptr;  // follows symbolic links
    auto impl = std::make_unique<Impl>();
    impl->path = path;

    const QByteArray head = readHead(path, 16);
    if (detail::looksLikeICNS(head)) {
        // Read whole, so only when the file is of an icon's size and holds what its header declares.
        std::error_code sizeError;
        const std::uintmax_t fileSize = std::filesystem::file_size(path, sizeError);
        // The length test comes before bigEndian32() because that reads bytes 4 to 7. A declared
        // length above the real one means the file was cut short; the size cap is 67,108,864
        // bytes.
        if (sizeError || head.size() < 8 || fileSize > kMaxICNSFileSize || bigEndian32(head, 4) > fileSize)
            return nullptr;
        auto data = readWhole(path);
        if (!data || !detail::decodeICNS(*data, impl->width, impl->height, impl->pixels)) return nullptr;
        impl->input = Impl::Input::icns;
        return finishOpening(std::move(impl));
    }

    std::string nickname = loaderFromSignature(head, "_source");
    if (nickname.empty()) {
        // libvips sniffs only among the loaders it has: give it every one we may open.
        detail::VipsModules::loadAll();
        if (VipsSource* source = vips_source_new_from_file(path.c_str())) {
            nickname = nicknameOf(vips_foreign_find_load_source(source));
            g_object_unref(source);
        }
        // An unsuccessful search leaves messages that would otherwise appear in the next failure's
        // text.
        vips_error_clear();
    }
    auto withoutEndMarker = nickname == "jpegload_source" ? jpegWithoutEndMarker(path) : std::nullopt;
    // Without a restored copy the file keeps its ordinary loader, and the noted damage makes
    // decodingRefusal() report it.
    if (withoutEndMarker && !withoutEndMarker->restored) impl->damage = withoutEndMarker->damage;
    if (nickname == "pngload_source") impl->damage = truncatedPNG(path);
    if (nickname == "svgload_source") {
        // librsvg resolves an SVG's references to pictures beside it only when it knows
        // the file, as viewers do; from a source it draws them transparent.
        nickname = "svgload";
        // The file is handed over by name, which is what lets relative references resolve.
        impl->input = Impl::Input::file;
    } else if (withoutEndMarker && withoutEndMarker->restored) {
        // The repaired bytes replace the file as the decoder's input. `path` stays set, so
        // metadata reading still receives both.
        impl->data = std::move(*withoutEndMarker->restored);
        nickname = "jpegload_buffer";
        impl->input = Impl::Input::buffer;
    } else if (!nickname.empty() && familyOfLoader(nickname)) {
        impl->input = Impl::Input::source;
    } else if (!endsWithBracket(path)) {
        // Loaders that only read files (ImageMagick, OpenEXR); the path has no trailing
        // option brackets that libvips would take from it.
        nickname = nicknameOf(vips_foreign_find_load(path.c_str()));
        // Cleared whether or not a loader was found; a failed search shows up as a nickname
        // without a family below.
        vips_error_clear();
        impl->input = Impl::Input::file;
    } else {
        auto data = readWhole(path);
        if (!data) return nullptr;
        impl->data = *data;
        // Searches the stored copy, the same bytes load() will pass to the loader later.
        nickname = nicknameOf(vips_foreign_find_load_buffer(impl->data.constData(), size_t(impl->data.size())));
        vips_error_clear();
        impl->input = Impl::Input::buffer;
    }
    const LoaderFamily* family = familyOfLoader(nickname);
    // Stops files that no loader claimed as well as those libvips could read but that are not
    // images here.
    if (!family) return nullptr;
    impl->loader = nickname;
    impl->family = family->family;
    impl->typeIdentifier = family->typeIdentifier;
    if (impl->family == "magick") {
        // The table has no type for this family. One that cannot be named is refused before
        // ImageMagick is asked for the header.
        impl->typeIdentifier = magickTypeIdentifier(head, &path);
        if (!acceptsMagickType(impl->typeIdentifier)) return nullptr;
    }
    if (impl->family == "svg") {
        const auto svg = readWhole(path);
        if (!svg) return nullptr;
        // Relative references in the SVG are resolved against the folder the file is in.
        const std::filesystem::path folder = path.parent_path();
        countReferences(*impl, detail::svgReferences(*svg, &folder));
    }
    if (impl->family == "pdf") {
        qint64 fileSize = 0;
        const QByteArray tail = readTail(path, 1024, fileSize);
        // Checked before finishOpening(), so a PDF that fails never reaches its loader.
        if (!detail::hasReachableCrossReference(tail, fileSize)) return nullptr;
    }
    return finishOpening(std::move(impl));
}

std::shared_ptr<ImageSource> ImageSource::createWithData(const QByteArray& data) {
    initialize();
    if (data.isEmpty()) return nullptr;
    auto impl = std::make_unique<Impl>();
    // QByteArray shares its storage by reference count, so this normally copies no pixels or file
    // bytes.
    impl->data = data;
    if (detail::looksLikeICNS(data.left(16))) {
        if (!detail::decodeICNS(data, impl->width, impl->height, impl->pixels)) return nullptr;
        impl->input = Impl::Input::icns;
        return finishOpening(std::move(impl));
    }
    std::string nickname = loaderFromSignature(data.left(16), "_buffer");
    if (nickname.empty()) {
        detail::VipsModules::loadAll();
        nickname = nicknameOf(vips_foreign_find_load_buffer(data.constData(), size_t(data.size())));
        vips_error_clear();
    }
    const LoaderFamily* family = familyOfLoader(nickname);
    if (!family) return nullptr;
    if (nickname == "jpegload_buffer") {
        // The same treatment as for files: a restored copy becomes the input, otherwise the damage
        // is noted and the source still opens.
        if (auto withoutEndMarker = detail::examineJPEGWithoutEndMarker(data)) {
            if (withoutEndMarker->restored)
                impl->data = std::move(*withoutEndMarker->restored);
            else
                impl->damage = withoutEndMarker->damage;
        }
    }
    // The cheap test of the last 12 bytes comes first, so a PNG with its end chunk in place is not
    // examined further.
    if (nickname == "pngload_buffer" && !detail::endsWithPNGEndChunk(data.right(12)))
        impl->damage = detail::truncatedPNGImageData(data);
    impl->input = Impl::Input::buffer;
    impl->loader = nickname;
    impl->family = family->family;
    impl->typeIdentifier = family->typeIdentifier;
    if (impl->family == "magick") {
        // There is no name to fall back on, so data without one of the known signatures is
        // refused.
        impl->typeIdentifier = magickTypeIdentifier(data.left(16), nullptr);
        if (!acceptsMagickType(impl->typeIdentifier)) return nullptr;
    }
    if (impl->family == "pdf" && !detail::hasReachableCrossReference(data.right(1024), data.size())) return nullptr;
    // With a null folder there is no place on disk to resolve relative references against.
    if (impl->family == "svg") countReferences(*impl, detail::svgReferences(data, nullptr));
    return finishOpening(std::move(impl));
}

// The number of pages in the file, although the index-based calls below serve only index 0.
std::size_t ImageSource::count() const { return static_cast<std::size_t>(impl_->pages); }

// The first call may read the file again for its metadata; copyHeaderPropertiesAtIndex() never
// does.
std::optional<Properties> ImageSource::copyPropertiesAtIndex(std::size_t index) const {
    if (index != 0) return std::nullopt;
    return impl_->properties();
}

std::optional<Properties> ImageSource::copyHeaderPropertiesAtIndex(std::size_t index) const {
    if (index != 0) return std::nullopt;
    return impl_->headerProperties;
}

std::optional<QImage> ImageSource::createThumbnailAtIndex(std::size_t index, const ThumbnailOptions& options,
                                                          std::string* failure) const {
    std::string error;
    auto thumbnail = createThumbnail(index, options, error);
    // `failure` is written only when there is no image. An index other than 0 sets no error of its
    // own and so gets the general text.
    if (!thumbnail && failure) *failure = error.empty() ? "the image cannot be decoded" : error;
    return thumbnail;
}

std::optional<QImage> ImageSource::createThumbnail(std::size_t index, const ThumbnailOptions& options,
                                                   std::string& error) const {
    if (index != 0) return std::nullopt;
    detail::PipelineOptions pipeline;
    pipeline.maxPixelSize = options.maxPixelSize;
    pipeline.applyOrientation = options.createWithTransform;
    pipeline.keepAlpha = true;
    pipeline.forceColour = true;
    VipsImagePtr image = detail::decodeImage(*impl_, pipeline, error);
    if (!image) return std::nullopt;
    // libvips decodes on demand, so damage further into the file can first show while the pixels
    // are copied here; hence the same `error` is passed on.
    return detail::toQImage(image.get(), error);
}

std::optional<QImage> ImageSource::createImageAtIndex(std::size_t index) const {
    // Asks for the image with no size limit. The values are positional, so reordering the members
    // of ThumbnailOptions would change their meaning here.
    return createThumbnailAtIndex(index, {true, true, true, std::nullopt});
}

std::optional<std::string> ImageSource::decodingRefusal() const { return detail::decodingRefusal(*impl_); }

std::optional<std::string> detail::decodingRefusal(const ImageSource::Impl& source) {
    using Impl = ImageSource::Impl;
    // Damage found at opening is reported ahead of any size limit.
    if (source.damage) return source.damage;
    // Widened before multiplying: 70000 x 70000 is 4,900,000,000, which does not fit in 32 bits.
    const std::uint64_t pixels = std::uint64_t(source.width) * std::uint64_t(source.height);
    const std::string declared =
        "the image declares " + std::to_string(source.width) + " x " + std::to_string(source.height) + " pixels";
    // The limit itself is allowed: 32768 x 16384 is exactly 536,870,912 and passes.
    if (pixels > kMaxPixelCount) return declared + ", more than the limit of " + std::to_string(kMaxPixelCount);
    if (source.referenceRefusal) return source.referenceRefusal;
    if (pixels + source.referencedPixels > kMaxPixelCount)
        return declared + " and refers to pictures of " + std::to_string(source.referencedPixels) +
               " more, more than the limit of " + std::to_string(kMaxPixelCount);
    // Vector files have no fixed ratio of pixels to bytes, and ICNS pixels were already decoded at
    // opening, so the ratio below does not apply to them.
    if (source.family == "svg" || source.family == "pdf" || source.input == Impl::Input::icns) return std::nullopt;
    std::error_code ec;
    // A file's size is asked for again at each call; if that fails, the ratio test is skipped.
    const std::uint64_t bytes = source.path.empty() ? std::uint64_t(source.data.size())
                                                    : std::uint64_t(std::filesystem::file_size(source.path, ec));
    // A 1000-byte file may declare up to 500,000,000 pixels: 20000 x 20000 passes, while 30000 x
    // 17000, at 510,000,000, is refused although it is under the absolute limit.
    if (!ec && pixels > std::max<std::uint64_t>(bytes, 1) * kMaxPixelsPerByte)
        return declared + " in a file of " + std::to_string(bytes) + " bytes, which cannot hold them";
    return std::nullopt;
}

// Includes the pictures an SVG refers to, since drawing it means decoding them too.
std::uint64_t ImageSource::decodedPixelCount() const {
    return std::uint64_t(impl_->width) * std::uint64_t(impl_->height) + impl_->referencedPixels;
}

const std::string& ImageSource::typeIdentifier() const { return impl_->typeIdentifier; }

} // namespace imageio
