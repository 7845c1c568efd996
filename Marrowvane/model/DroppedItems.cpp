/*
 * Turns a drag into item providers by one of two routes. Items that are themselves images or
 * folders are passed on as they are; only when there are none are image bytes taken from the drag,
 * written to the cache folder and passed on as that file. isAcceptable follows the same two routes
 * while the drag is still moving but writes nothing, so the saving is left to providers. No state
 * is kept between calls.
 */
#include "Marrowvane/model/DroppedItems.h"

#include "Marrowvane/model/PrintLine.h"
#include "platform/foundation/AtomicFileWriter.h"
#include "platform/uti/UTType.h"

#include <QBuffer>
#include <QImage>
#include <QMimeData>
#include <QStandardPaths>
#include <QUrl>

#include <system_error>

namespace {

// Counted in UTF-8 bytes, not characters. Common file systems allow a name 255 bytes, so 55 remain
// for the number added by unusedPath and for the extension.
constexpr std::size_t maximumBaseNameBytes = 200;

bool isImageOrFolder(const appkit::ItemProvider& provider) {
    return provider.hasItemConformingTo(uti::UTType::image()) ||
           provider.hasItemConformingTo(uti::UTType::directory());
}

// The first image format of the drag that the type table knows, with its bytes.
std::optional<std::pair<uti::UTType, QByteArray>> encodedImage(const QMimeData& data) {
    for (const QString& format : data.formats()) {
        if (!format.startsWith(QLatin1String("image/")))
            continue;
        const auto type = uti::UTType::fromMIMEType(format.toStdString(), uti::UTType::image());
        const QByteArray bytes = data.data(format);
        // A format with an unknown type or no bytes is passed over, and the next one gets its
        // chance.
        if (type && !bytes.isEmpty())
            return std::make_pair(*type, bytes);
    }
    // Reached only when no encoded format was usable, because encoded bytes can be kept unchanged
    // while this image has to be encoded anew. The cast gives a null image when the data holds
    // none.
    if (data.hasImage()) {
        const QImage image = qvariant_cast<QImage>(data.imageData());
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.isNull() && image.save(&buffer, "PNG"))
            return std::make_pair(uti::UTType::png(), png);
    }
    return std::nullopt;
}

// The first URL that is not a local file; empty when there is none, which leads savedFileName to
// its fallback name.
std::string webAddressOf(const QMimeData& data) {
    for (const QUrl& url : data.urls())
        if (!url.isLocalFile())
            return url.toString(QUrl::FullyEncoded).toStdString();
    return {};
}

std::filesystem::path unusedPath(const std::filesystem::path& folder, const std::string& fileName) {
    const std::filesystem::path name(fileName);
    const std::string stem = name.stem().string();
    const std::string extension = name.extension().string();
    std::filesystem::path candidate = folder / fileName;
    std::error_code error;
    // With "cat.png" taken, "cat 2.png" is tried, then "cat 3.png". A failing check counts as not
    // existing, so the loop ends and the trouble shows up when the file is written.
    for (int number = 2; std::filesystem::exists(candidate, error); ++number)
        candidate = folder / (stem + " " + std::to_string(number) + extension);
    return candidate;
}

} // namespace

bool DroppedItems::isAcceptable(const QMimeData& data) {
    // Asked on every drag that enters the window: stop at the first image or folder,
    // so a drag of ten thousand files costs one look at a file, not ten thousand.
    for (const QUrl& url : data.urls())
        if (isImageOrFolder(appkit::ItemProvider(url.toString(QUrl::FullyEncoded).toStdString())))
            return true;
    // Other URL lists (the file managers' copied-files form) when there is no URI list.
    if (!data.hasUrls())
        for (const appkit::ItemProvider& provider : appkit::ItemProvider::providersFromMimeData(data))
            if (isImageOrFolder(provider))
                return true;
    // Tried last because it fetches the image bytes and may even encode a PNG, which costs more
    // than looking at URLs.
    return encodedImage(data).has_value();
}

std::string DroppedItems::savedFileName(const std::string& webAddress, const std::string& extension) {
    const QUrl url(QString::fromStdString(webAddress));
    QString base = url.isValid() ? url.fileName(QUrl::FullyDecoded) : QString();
    const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
    // Only the last extension goes: "photo.large.jpg" becomes "photo.large". A dot at position 0
    // is no extension, so ".hidden" is kept here and loses its dot below.
    if (dot > 0)
        base.truncate(dot);
    QString clean;
    for (QChar c : base)
        if (c != QLatin1Char('/') && c != QLatin1Char('\\') && c.isPrint())
            clean += c;
    // Has to follow the filter above, which can bring a dot to the front: "\.a" becomes ".a" and
    // then "a". Dots and spaces go in one loop since each can hide the other, as in ". .a".
    while (clean.startsWith(QLatin1Char('.')) || clean.startsWith(QLatin1Char(' ')))
        clean.remove(0, 1);
    clean = clean.trimmed();
    QByteArray bytes = clean.toUtf8();
    if (static_cast<std::size_t>(bytes.size()) > maximumBaseNameBytes) {
        // Cut at a character boundary so the name stays valid UTF-8.
        clean = QString::fromUtf8(bytes.left(static_cast<qsizetype>(maximumBaseNameBytes)));
        // A character cut in half decodes to replacement characters at the end. With 199 ASCII
        // letters and "é", 201 bytes are cut to 200, the half "é" is chopped and 199 remain.
        while (!clean.isEmpty() && clean.back() == QChar::ReplacementCharacter)
            clean.chop(1);
    }
    // Also reached by a name of nothing but dots: "..." is cut to ".." and then stripped to
    // nothing.
    if (clean.isEmpty())
        clean = QStringLiteral("Dropped Image");
    return clean.toStdString() + (extension.empty() ? std::string() : "." + extension);
}

std::optional<std::filesystem::path> DroppedItems::saveWebImage(const QMimeData& data,
                                                                const std::filesystem::path& cacheFolder) {
    const auto image = encodedImage(data);
    if (!image)
        return std::nullopt;
    try {
        std::filesystem::create_directories(cacheFolder);
        // The extension follows the type of the bytes, not the address, so a name ending in ".jpg"
        // whose bytes arrive as PNG is not saved as a JPEG.
        const std::filesystem::path path =
            unusedPath(cacheFolder, savedFileName(webAddressOf(data), image->first.preferredFilenameExtension()));
        foundation::writeFileAtomically(path, image->second.constData(), static_cast<std::size_t>(image->second.size()));
        return path;
    } catch (const std::exception& error) {
        printLine(std::string("Failed to save dropped image: ") + error.what());
        return std::nullopt;
    }
}

std::vector<appkit::ItemProvider> DroppedItems::providers(const QMimeData& data,
                                                          const std::filesystem::path& cacheFolder) {
    std::vector<appkit::ItemProvider> providers;
    for (appkit::ItemProvider& provider : appkit::ItemProvider::providersFromMimeData(data))
        if (isImageOrFolder(provider))
            providers.push_back(std::move(provider));
    // A drag that carries both a usable file and image bytes gives only the file, so the picture
    // is not imported twice.
    if (providers.empty())
        if (const auto saved = saveWebImage(data, cacheFolder))
            providers.push_back(appkit::ItemProvider::forFile(*saved));
    return providers;
}

// Only names the folder; saveWebImage creates it when there is an image to save.
std::filesystem::path DroppedItems::defaultCacheFolder() {
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return std::filesystem::path(cache.toStdString()) / "Dropped Images";
}
