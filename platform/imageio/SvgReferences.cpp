/*
 * Adds up the pixels of the pictures an SVG refers to, and refuses the SVG if one of them is
 * unacceptable. It reads the XML element by element, resolves each href to embedded bytes or to a
 * file, and opens it as an ImageSource to ask for its refusal and pixel count. The scan stops at
 * the first refusal. A per-thread depth counter, held up by a guard during each scan, bounds scans
 * that start inside one another.
 */
#include "platform/imageio/SvgReferences.h"

#include "platform/imageio/ImageIO.h"
#include "platform/imageio/ImageSource.h"

#include <QFile>
#include <QUrl>
#include <QXmlStreamReader>

#include <system_error>

namespace imageio::detail {

namespace {

// Pictures inside pictures inside an SVG: deeper than this is no drawing but a trap
// (and a cycle of SVGs naming each other never ends).
constexpr int kMaxReferenceDepth = 4;
thread_local int referenceDepth = 0;

struct DepthGuard {
    DepthGuard() { ++referenceDepth; }
    ~DepthGuard() { --referenceDepth; }
};

// The picture a data: URI holds, decoded; none when it is not base64 or not a data URI.
std::optional<QByteArray> dataURIBytes(const QString& reference) {
    if (!reference.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
        return std::nullopt;
    // The first comma ends the header, so later commas belong to the payload. A payload not marked
    // base64 is percent-decoded.
    const qsizetype comma = reference.indexOf(QLatin1Char(','));
    if (comma < 0)
        return std::nullopt;
    const QString header = reference.mid(5, comma - 5);
    const QByteArray payload = reference.mid(comma + 1).toLatin1();
    if (header.endsWith(QLatin1String(";base64"), Qt::CaseInsensitive))
        return QByteArray::fromBase64(payload);
    return QByteArray::fromPercentEncoding(payload);
}

std::optional<std::filesystem::path> referencedFile(const QString& reference, const std::filesystem::path& folder) {
    const QUrl url(reference);
    // A one-letter scheme is taken as part of a path, as in C:/a.png, not as a URL.
    if (url.isValid() && !url.scheme().isEmpty() && url.scheme().size() > 1) {
        if (!url.isLocalFile())
            return std::nullopt; // librsvg loads no other scheme
        return std::filesystem::path(QFile::encodeName(url.toLocalFile()).toStdString());
    }
    QString path = reference;
    // Only the file part matters for lookup: icons.svg#star becomes icons.svg, and my%20pic.png is
    // then decoded to a name with a space.
    if (const qsizetype fragment = path.indexOf(QLatin1Char('#')); fragment >= 0)
        path.truncate(fragment);
    path = QUrl::fromPercentEncoding(path.toUtf8());
    if (path.isEmpty())
        return std::nullopt;
    const std::filesystem::path named(QFile::encodeName(path).toStdString());
    return named.is_absolute() ? named : folder / named;
}

// Adds a picture each time it is referred to, so one named twice counts twice.
void count(const std::shared_ptr<ImageSource>& source, const std::string& name, SvgReferences& references) {
    if (!source)
        return; // librsvg cannot draw it either: it costs nothing
    if (auto refusal = source->decodingRefusal()) {
        references.refusal = "the SVG refers to " + name + ", which is refused: " + *refusal;
        return;
    }
    references.pixels += source->decodedPixelCount();
}

} // namespace

SvgReferences svgReferences(const QByteArray& svg, const std::filesystem::path* folder) {
    SvgReferences references;
    // The test precedes the guard, so scans at depths 0 to 3 run and a fifth nested one is
    // refused.
    if (referenceDepth >= kMaxReferenceDepth) {
        references.refusal =
            "the SVG refers to pictures nested more than " + std::to_string(kMaxReferenceDepth) + " deep";
        return references;
    }
    const DepthGuard depth;
    QXmlStreamReader reader(svg);
    while (!reader.atEnd() && !references.refusal) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        for (const QXmlStreamAttribute& attribute : reader.attributes()) {
            if (attribute.name() != QLatin1String("href"))
                continue;
            const QString reference = attribute.value().toString().trimmed();
            // A leading # points at an element of the same SVG, which brings in no further
            // picture.
            if (reference.isEmpty() || reference.startsWith(QLatin1Char('#')))
                continue;
            if (auto bytes = dataURIBytes(reference)) {
                count(ImageSource::createWithData(*bytes), "an embedded picture", references);
                continue;
            }
            if (!folder)
                continue;
            const auto file = referencedFile(reference, *folder);
            if (!file)
                continue;
            std::error_code error;
            const auto status = std::filesystem::status(*file, error);
            if (error || !std::filesystem::exists(status))
                continue; // nothing to draw
            const std::string name = file->filename().string();
            // Tested before the file is opened, since opening something like a pipe could block.
            if (!std::filesystem::is_regular_file(status)) {
                references.refusal = "the SVG refers to " + name + ", which is not a regular file";
                // Leaves only the attribute loop; the refusal just set then ends the outer one.
                break;
            }
            count(ImageSource::createWithURL(*file), name, references);
        }
    }
    return references;
}

} // namespace imageio::detail
