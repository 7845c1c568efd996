/*
 * Turns dropped or pasted MIME data into providers, one per URL, and lets a receiver ask each for
 * a file or for its URL. The constructor parses the URL text once and records the types it can
 * offer; the load methods check a request against those types first. Results and errors both
 * travel through deliver, so an answer comes later from the event loop of the receiver's thread,
 * and each load queues exactly one of its two handlers.
 */
#include "platform/appkit/ItemProvider.h"

#include "platform/foundation/FileURL.h"
#include "platform/foundation/PathText.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QMimeData>

#include <algorithm>

#include <system_error>

namespace appkit {
namespace {

constexpr const char* uriListMimeType = "text/uri-list";
constexpr const char* gnomeCopiedFilesMimeType = "x-special/gnome-copied-files";

// URI lists end their lines with CR LF, so splitting at the line feed leaves a carriage return
// that would become part of the URL. Leading spaces are kept.
std::string trimmedLine(std::string line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' '))
        line.pop_back();
    return line;
}

std::vector<std::string> linesOf(const QByteArray& bytes) {
    std::vector<std::string> lines;
    for (const QByteArray& line : bytes.split('\n')) {
        std::string text = trimmedLine(line.toStdString());
        // Blank lines are dropped here, which lets the callers look at a line's first character
        // without testing for an empty one.
        if (!text.empty())
            lines.push_back(std::move(text));
    }
    return lines;
}

// URI lists (RFC 2483): one URL per line, "#" starts a comment line.
std::vector<std::string> urlTextsOfURIList(const QByteArray& bytes) {
    std::vector<std::string> urls;
    for (std::string& line : linesOf(bytes)) {
        if (line.front() != '#')
            urls.push_back(std::move(line));
    }
    return urls;
}

// "copy" or "cut" on the first line, then one URL per line.
std::vector<std::string> urlTextsOfGnomeCopiedFiles(const QByteArray& bytes) {
    std::vector<std::string> lines = linesOf(bytes);
    // The first line names the operation and is no URL. Empty data has no such line, and erasing
    // from an empty vector is undefined.
    if (!lines.empty())
        lines.erase(lines.begin());
    return lines;
}

QString fileNameOf(const std::filesystem::path& path) {
    return foundation::pathText(path.filename());
}

// Queued even when the caller is already on the context's thread, so a handler does not run before
// the load method has returned. If the context is destroyed first, Qt drops the call. The handler
// must not be empty, since calling an empty std::function throws.
template <class Handler, class Value> void deliver(QObject* context, Handler handler, Value value) {
    QMetaObject::invokeMethod(
        context, [handler = std::move(handler), value = std::move(value)] { handler(value); }, Qt::QueuedConnection);
}

// The standard list wins when both formats are present, even if it turns out to hold no URLs; the
// GNOME format is read only in its absence.
std::vector<std::string> urlTextsOf(const QMimeData& data) {
    if (data.hasFormat(uriListMimeType))
        return urlTextsOfURIList(data.data(uriListMimeType));
    if (data.hasFormat(gnomeCopiedFilesMimeType))
        return urlTextsOfGnomeCopiedFiles(data.data(gnomeCopiedFilesMimeType));
    return {};
}

} // namespace

// A single file URL among web links is enough.
bool ItemProvider::holdsFileURL(const QMimeData& data) {
    const std::vector<std::string> urlTexts = urlTextsOf(data);
    return std::any_of(urlTexts.begin(), urlTexts.end(),
                       [](const std::string& text) { return foundation::pathFromURLString(text).has_value(); });
}

// Keeps the order of the list. URLs that are not local files get a provider too, one that offers
// only its address.
std::vector<ItemProvider> ItemProvider::providersFromMimeData(const QMimeData& data) {
    std::vector<std::string> urlTexts = urlTextsOf(data);
    std::vector<ItemProvider> providers;
    providers.reserve(urlTexts.size());
    for (std::string& text : urlTexts)
        providers.emplace_back(std::move(text));
    return providers;
}

ItemProvider::ItemProvider(std::string urlText) : urlText_(std::move(urlText)) {
    localPath_ = foundation::pathFromURLString(urlText_);
    if (!localPath_) {
        registeredTypeIdentifiers_.push_back("public.url");
        return;
    }
    // The file's own type goes in ahead of the general file URL type. When no type can be found,
    // the item can still be asked for as a file URL.
    if (auto fileType = uti::UTType::typeIdentifierOfFile(*localPath_))
        registeredTypeIdentifiers_.push_back(*fileType);
    registeredTypeIdentifiers_.push_back(uti::UTType::fileURL().identifier());
}

// Goes through URL text so that the provider is built just like one from a drop. The path is made
// absolute first, because a file URL cannot express a path relative to the working directory. A
// path that cannot be examined counts as no directory.
ItemProvider ItemProvider::forFile(const std::filesystem::path& path) {
    std::error_code error;
    const bool isDirectory = std::filesystem::is_directory(path, error);
    return ItemProvider(foundation::absoluteURLString(std::filesystem::absolute(path, error), isDirectory));
}

bool ItemProvider::hasItemConformingTo(const uti::UTType& type) const {
    for (const std::string& identifier : registeredTypeIdentifiers_) {
        // An identifier that yields no type is passed over, and the remaining ones are still
        // tried.
        const auto registered = uti::UTType::fromIdentifier(identifier);
        if (registered && registered->conforms(type))
            return true;
    }
    return false;
}

void ItemProvider::loadInPlaceFileRepresentation(const uti::UTType& type, QObject* context,
                                                 std::function<void(const InPlaceFile&)> onLoaded,
                                                 std::function<void(const ItemProviderError&)> onFailed) const {
    // The type test alone is not enough: a web link can match the public.url type and still have
    // no file behind it.
    if (!hasItemConformingTo(type) || !localPath_) {
        deliver(context, std::move(onFailed),
                ItemProviderError(QCoreApplication::translate("ItemProvider",
                                                              "The item has no file representation of type %1.")
                                      .arg(QString::fromStdString(type.identifier()))
                                      .toStdString()));
        return;
    }
    std::error_code error;
    if (!std::filesystem::exists(*localPath_, error)) {
        deliver(context, std::move(onFailed),
                ItemProviderError(
                    QCoreApplication::translate("ItemProvider", "The file \u201c%1\u201d couldn\u2019t be opened "
                                                                "because there is no such file.")
                        .arg(fileNameOf(*localPath_))
                        .toStdString()));
        return;
    }
    // Hands over the path of the file itself, not of a copy. The handler runs later, so the file
    // may have gone by then despite the check above.
    deliver(context, std::move(onLoaded), InPlaceFile{*localPath_, true});
}

void ItemProvider::loadItem(const uti::UTType& type, QObject* context,
                            std::function<void(const std::optional<QByteArray>&)> onLoaded,
                            std::function<void(const ItemProviderError&)> onFailed) const {
    if (!hasItemConformingTo(type)) {
        deliver(context, std::move(onFailed),
                ItemProviderError(QCoreApplication::translate("ItemProvider", "The item has no data of type %1.")
                                      .arg(QString::fromStdString(type.identifier()))
                                      .toStdString()));
        return;
    }
    // Local files are given in the one form every reader of file URLs takes ("file:///...").
    const std::string text =
        localPath_ ? foundation::absoluteURLString(*localPath_, hasItemConformingTo(uti::UTType::directory()))
                   : urlText_;
    // Whatever type was asked for, these bytes are the URL's text and not the file's contents. The
    // file's existence is not checked here, unlike in loadInPlaceFileRepresentation.
    deliver(context, std::move(onLoaded), std::optional<QByteArray>(QByteArray::fromStdString(text)));
}

} // namespace appkit
