/*
 * Maps file extensions, MIME types and paths to uniform type identifiers, and answers whether one
 * type is a kind of another. All knowledge sits in one constant table; a UTType is a thin handle
 * holding a pointer to its row. The from... lookups search the table in order and return nothing
 * when no row fits, so a UTType they give out has a row behind it. Conformance is worked out on
 * demand by following the parent identifiers from row to row, and the named accessors at the end
 * are fixed entries into the same table.
 */
#include "platform/uti/UTType.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <cctype>
#include <system_error>

namespace uti {

// One type. The lookups lower-case only the caller's text, so an upper-case letter in extensions
// or mimeTypes would make that entry impossible to find. The first extension is the one
// preferredFilenameExtension gives, and the parents are named by identifier, so rows may stand in
// any order for conformance.
struct UTType::Row {
    std::string identifier;
    std::vector<std::string> extensions;   // lower case, preferred first
    std::vector<std::string> mimeTypes;    // lower case, preferred first
    const char* description;               // source text in the "UTType" context
    std::vector<std::string> conformsTo;   // direct parents
};

namespace {

// The whole table. Order matters where an extension or a MIME type could name two
// rows: the first row that lists it wins.
const std::vector<UTType::Row>& table() {
    // Built on first use and never changed afterwards. UTType objects keep pointers to these rows,
    // so the vector must not grow or be reordered at run time. QT_TRANSLATE_NOOP only marks a
    // description for translation; the lookup happens in localizedDescription, so a change of
    // language needs no new table.
    static const std::vector<UTType::Row> rows = {
        // The abstract roots.
        {"public.item", {}, {}, QT_TRANSLATE_NOOP("UTType", "Item"), {}},
        {"public.content", {}, {}, QT_TRANSLATE_NOOP("UTType", "Content"), {"public.item"}},
        {"public.data", {}, {"application/octet-stream"}, QT_TRANSLATE_NOOP("UTType", "Data"), {"public.item"}},
        {"public.directory", {}, {}, QT_TRANSLATE_NOOP("UTType", "Directory"), {"public.item"}},
        {"public.folder", {}, {"inode/directory"}, QT_TRANSLATE_NOOP("UTType", "Folder"), {"public.directory"}},
        {"public.url", {}, {}, QT_TRANSLATE_NOOP("UTType", "URL"), {"public.data"}},
        {"public.file-url", {}, {"text/uri-list"}, QT_TRANSLATE_NOOP("UTType", "File URL"), {"public.url"}},
        {"public.image", {}, {}, QT_TRANSLATE_NOOP("UTType", "Image"), {"public.data", "public.content"}},
        {"public.camera-raw-image", {}, {}, QT_TRANSLATE_NOOP("UTType", "Camera raw image"), {"public.image"}},

        // Images.
        {"public.jpeg", {"jpeg", "jpg", "jpe", "jfif", "jif"}, {"image/jpeg", "image/pjpeg"},
         QT_TRANSLATE_NOOP("UTType", "JPEG image"), {"public.image"}},
        {"public.png", {"png"}, {"image/png", "image/apng"}, QT_TRANSLATE_NOOP("UTType", "PNG image"), {"public.image"}},
        {"public.heif", {"heif", "heifs", "hif"}, {"image/heif", "image/heif-sequence"},
         QT_TRANSLATE_NOOP("UTType", "HEIF image"), {"public.image"}},
        {"public.heic", {"heic", "heics"}, {"image/heic", "image/heic-sequence"},
         QT_TRANSLATE_NOOP("UTType", "HEIC image"), {"public.heif"}},
        {"org.aomedia.avif", {"avif", "avifs"}, {"image/avif", "image/avif-sequence"},
         QT_TRANSLATE_NOOP("UTType", "AVIF image"), {"public.image"}},
        {"org.webmproject.webp", {"webp"}, {"image/webp"}, QT_TRANSLATE_NOOP("UTType", "WebP image"), {"public.image"}},
        {"public.tiff", {"tiff", "tif"}, {"image/tiff", "image/tiff-fx"}, QT_TRANSLATE_NOOP("UTType", "TIFF image"),
         {"public.image"}},
        {"com.compuserve.gif", {"gif"}, {"image/gif"}, QT_TRANSLATE_NOOP("UTType", "GIF image"), {"public.image"}},
        {"public.jpeg-2000", {"jp2", "j2k", "jpf", "jpx", "jpm", "j2c", "jpc"}, {"image/jp2", "image/jpx", "image/jpm"},
         QT_TRANSLATE_NOOP("UTType", "JPEG 2000 image"), {"public.image"}},
        {"public.jxl", {"jxl"}, {"image/jxl"}, QT_TRANSLATE_NOOP("UTType", "JPEG XL image"), {"public.image"}},
        {"com.microsoft.bmp", {"bmp", "dib"}, {"image/bmp", "image/x-bmp", "image/x-ms-bmp"},
         QT_TRANSLATE_NOOP("UTType", "Windows bitmap image"), {"public.image"}},
        {"com.microsoft.ico", {"ico"}, {"image/vnd.microsoft.icon", "image/x-icon"},
         QT_TRANSLATE_NOOP("UTType", "Windows icon image"), {"public.image"}},
        {"com.apple.icns", {"icns"}, {"image/icns", "image/x-icns"}, QT_TRANSLATE_NOOP("UTType", "Apple icon image"),
         {"public.image"}},
        {"public.svg-image", {"svg", "svgz"}, {"image/svg+xml"}, QT_TRANSLATE_NOOP("UTType", "SVG image"),
         {"public.image"}},
        {"com.truevision.tga-image", {"tga", "icb", "vda", "vst"}, {"image/x-tga", "image/tga", "image/x-targa"},
         QT_TRANSLATE_NOOP("UTType", "TGA image"), {"public.image"}},
        {"com.adobe.photoshop-image", {"psd"}, {"image/vnd.adobe.photoshop", "image/x-photoshop"},
         QT_TRANSLATE_NOOP("UTType", "Photoshop image"), {"public.image"}},
        {"com.ilm.openexr-image", {"exr"}, {"image/x-exr", "image/aces"}, QT_TRANSLATE_NOOP("UTType", "OpenEXR image"),
         {"public.image"}},
        {"public.radiance", {"hdr", "pic"}, {"image/vnd.radiance"}, QT_TRANSLATE_NOOP("UTType", "Radiance HDR image"),
         {"public.image"}},
        {"public.pbm", {"pbm", "pgm", "ppm", "pnm", "pfm"},
         {"image/x-portable-bitmap", "image/x-portable-graymap", "image/x-portable-pixmap", "image/x-portable-anymap"},
         QT_TRANSLATE_NOOP("UTType", "Netpbm image"), {"public.image"}},
        {"com.adobe.pdf", {"pdf"}, {"application/pdf"}, QT_TRANSLATE_NOOP("UTType", "PDF document"),
         {"public.data", "public.content"}},

        // Camera raw formats (readable only when a decoder for them is present).
        {"com.adobe.raw-image", {"dng"}, {"image/x-adobe-dng"}, QT_TRANSLATE_NOOP("UTType", "Digital negative image"),
         {"public.camera-raw-image"}},
        {"com.canon.cr2-raw-image", {"cr2"}, {"image/x-canon-cr2"}, QT_TRANSLATE_NOOP("UTType", "Canon raw image"),
         {"public.camera-raw-image"}},
        {"com.canon.cr3-raw-image", {"cr3"}, {"image/x-canon-cr3"}, QT_TRANSLATE_NOOP("UTType", "Canon raw image"),
         {"public.camera-raw-image"}},
        {"com.canon.crw-raw-image", {"crw"}, {"image/x-canon-crw"}, QT_TRANSLATE_NOOP("UTType", "Canon raw image"),
         {"public.camera-raw-image"}},
        {"com.nikon.raw-image", {"nef"}, {"image/x-nikon-nef"}, QT_TRANSLATE_NOOP("UTType", "Nikon raw image"),
         {"public.camera-raw-image"}},
        {"com.nikon.nrw-raw-image", {"nrw"}, {"image/x-nikon-nrw"}, QT_TRANSLATE_NOOP("UTType", "Nikon raw image"),
         {"public.camera-raw-image"}},
        {"com.sony.arw-raw-image", {"arw"}, {"image/x-sony-arw"}, QT_TRANSLATE_NOOP("UTType", "Sony raw image"),
         {"public.camera-raw-image"}},
        {"com.fuji.raw-image", {"raf"}, {"image/x-fuji-raf"}, QT_TRANSLATE_NOOP("UTType", "Fujifilm raw image"),
         {"public.camera-raw-image"}},
        {"com.olympus.raw-image", {"orf"}, {"image/x-olympus-orf"}, QT_TRANSLATE_NOOP("UTType", "Olympus raw image"),
         {"public.camera-raw-image"}},
        {"com.panasonic.rw2-raw-image", {"rw2"}, {"image/x-panasonic-rw2"},
         QT_TRANSLATE_NOOP("UTType", "Panasonic raw image"), {"public.camera-raw-image"}},
        {"com.pentax.raw-image", {"pef"}, {"image/x-pentax-pef"}, QT_TRANSLATE_NOOP("UTType", "Pentax raw image"),
         {"public.camera-raw-image"}},
    };
    return rows;
}

// The parameter is unsigned char because std::tolower has undefined behaviour for negative values,
// which a plain char can hold for bytes above 127.
std::string lowercased(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

// Exact, case-sensitive match; null when no row has the identifier. The pointer stays valid
// because the table is static and constant.
const UTType::Row* rowWithIdentifier(std::string_view identifier) {
    for (const auto& row : table())
        if (row.identifier == identifier) return &row;
    return nullptr;
}

} // namespace


std::optional<UTType> UTType::fromIdentifier(std::string_view identifier) {
    if (const Row* row = rowWithIdentifier(identifier)) return UTType(row);
    return std::nullopt;
}

// Takes the extension with or without its dot and in any letter case: ".JPG" loses the dot,
// becomes "jpg" and finds public.jpeg. Just one dot is removed, and an empty extension or a lone
// "." gives nothing.
std::optional<UTType> UTType::fromFilenameExtension(std::string_view extension) {
    if (!extension.empty() && extension.front() == '.') extension.remove_prefix(1);
    if (extension.empty()) return std::nullopt;
    const std::string wanted = lowercased(extension);
    for (const auto& row : table())
        if (std::find(row.extensions.begin(), row.extensions.end(), wanted) != row.extensions.end())
            return UTType(&row);
    return std::nullopt;
}

// Compares the whole string, so a MIME type followed by parameters such as a charset finds
// nothing. With conformingTo set, a row that lists the MIME type but is not of that kind is passed
// over and the search goes on: "image/png" under public.image gives public.png, under
// public.folder nothing.
std::optional<UTType> UTType::fromMIMEType(std::string_view mimeType, std::optional<UTType> conformingTo) {
    const std::string wanted = lowercased(mimeType);
    if (wanted.empty()) return std::nullopt;
    for (const auto& row : table()) {
        if (std::find(row.mimeTypes.begin(), row.mimeTypes.end(), wanted) == row.mimeTypes.end()) continue;
        UTType type(&row);
        if (!conformingTo || type.conforms(*conformingTo)) return type;
    }
    return std::nullopt;
}

// Judges by the file system entry and the name; the file's content is not read. A path that
// doesn't exist, can't be examined or has an unlisted extension gives nothing.
std::optional<std::string> UTType::typeIdentifierOfFile(const std::filesystem::path& path) {
    std::error_code error;
    // The overload with an error code reports failures without throwing. A link to a directory
    // counts as a directory, and a broken link as not existing.
    const auto status = std::filesystem::status(path, error);  // follows symbolic links
    if (error || !std::filesystem::exists(status)) return std::nullopt;
    // Comes before the extension test, so a directory named "photos.png" is a folder and not a PNG
    // image.
    if (std::filesystem::is_directory(status)) return folder().identifier();
    // Taken from the path as given, so for a symbolic link the link's own name decides, not its
    // target's. A name like ".png" has no extension by the rules of std::filesystem.
    const std::string extension = path.extension().string();
    if (auto type = fromFilenameExtension(extension)) return type->identifier();
    return std::nullopt;
}

const std::string& UTType::identifier() const { return row_->identifier; }

// Abstract types such as public.image list no extensions and give an empty string. For JPEG the
// answer is "jpeg", the first in its row, not "jpg".
std::string UTType::preferredFilenameExtension() const {
    return row_->extensions.empty() ? std::string() : row_->extensions.front();
}

const std::vector<std::string>& UTType::filenameExtensions() const { return row_->extensions; }

const std::vector<std::string>& UTType::mimeTypes() const { return row_->mimeTypes; }

// The context "UTType" must be the same as in the table's QT_TRANSLATE_NOOP marks, or no
// translation would be found and the English source text would be returned.
QString UTType::localizedDescription() const {
    return QCoreApplication::translate("UTType", row_->description);
}

// A type conforms to itself and to everything its parents conform to, searched depth first. For
// public.heic against public.item the path is heic, heif, image, data, item. public.folder reaches
// public.item through public.directory and so does not conform to public.data. The recursion ends
// because no row leads back to itself; a new row that closed such a circle could make it endless.
bool UTType::conforms(const UTType& other) const {
    if (*this == other) return true;
    for (const auto& parent : row_->conformsTo) {
        const Row* parentRow = rowWithIdentifier(parent);
        // A parent identifier without a row is skipped silently, so a misspelt parent in the table
        // shows up only as missing conformance.
        if (parentRow && UTType(parentRow).conforms(other)) return true;
    }
    return false;
}

// Compares the identifiers, which serve as the key of the table.
bool UTType::operator==(const UTType& other) const { return row_->identifier == other.row_->identifier; }

// Defines one accessor whose UTType is created on the first call and then shared by reference. The
// id must be in the table: the lookup would otherwise give a null row, and the other methods use
// row_ without testing it.
#define MARROWVANE_UTTYPE_ACCESSOR(name, id)                 \
    const UTType& UTType::name() {                           \
        static const UTType type(rowWithIdentifier(id));     \
        return type;                                         \
    }

// The common types and the abstract kinds used for conformance tests. Rows without an accessor
// here, such as org.aomedia.avif and the camera raw formats, are reached through the lookups. If
// an identifier in the table changes, its entry here must change with it.
MARROWVANE_UTTYPE_ACCESSOR(jpeg, "public.jpeg")
MARROWVANE_UTTYPE_ACCESSOR(png, "public.png")
MARROWVANE_UTTYPE_ACCESSOR(heic, "public.heic")
MARROWVANE_UTTYPE_ACCESSOR(heif, "public.heif")
MARROWVANE_UTTYPE_ACCESSOR(webp, "org.webmproject.webp")
MARROWVANE_UTTYPE_ACCESSOR(tiff, "public.tiff")
MARROWVANE_UTTYPE_ACCESSOR(gif, "com.compuserve.gif")
MARROWVANE_UTTYPE_ACCESSOR(bmp, "com.microsoft.bmp")
MARROWVANE_UTTYPE_ACCESSOR(ico, "com.microsoft.ico")
MARROWVANE_UTTYPE_ACCESSOR(icns, "com.apple.icns")
MARROWVANE_UTTYPE_ACCESSOR(pdf, "com.adobe.pdf")
MARROWVANE_UTTYPE_ACCESSOR(jpeg2000, "public.jpeg-2000")
MARROWVANE_UTTYPE_ACCESSOR(jxl, "public.jxl")
MARROWVANE_UTTYPE_ACCESSOR(svg, "public.svg-image")
MARROWVANE_UTTYPE_ACCESSOR(image, "public.image")
MARROWVANE_UTTYPE_ACCESSOR(data, "public.data")
MARROWVANE_UTTYPE_ACCESSOR(item, "public.item")
MARROWVANE_UTTYPE_ACCESSOR(content, "public.content")
MARROWVANE_UTTYPE_ACCESSOR(folder, "public.folder")
MARROWVANE_UTTYPE_ACCESSOR(directory, "public.directory")
MARROWVANE_UTTYPE_ACCESSOR(fileURL, "public.file-url")

#undef MARROWVANE_UTTYPE_ACCESSOR

} // namespace uti
