#pragma once

#include "platform/appkit/ItemProviderError.h"
#include "platform/uti/UTType.h"

#include <QByteArray>
#include <QPointer>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QMimeData;
class QObject;

namespace appkit {

// One dragged or pasted item, taken from the URLs of a QMimeData (text/uri-list, or
// the file managers' x-special/gnome-copied-files). A local file URL registers the
// file-URL type and, when the file exists, its own type ("public.folder" for a
// folder, the extension's type otherwise), so it conforms to those and to every
// type they conform to. Other URLs conform to the URL type only.
//
// The provider copies what it needs, so it outlives the QMimeData of a drop. Loads
// are asynchronous: exactly one of the two handlers runs, later, on the thread of
// `context` (and not at all once `context` is gone).
class ItemProvider {
public:
    // A file representation loaded in place: the URL of the file itself.
    struct InPlaceFile {
        std::filesystem::path url;
        bool isInPlace = true; // the URL names the file itself, not a copy
    };

    // Whether `data` names a local file, read from its URL texts alone (no file is
    // looked at): what Paste needs to know.
    static bool holdsFileURL(const QMimeData& data);
    // The providers of every URL of `data`, in its order.
    static std::vector<ItemProvider> providersFromMimeData(const QMimeData& data);

    // A provider for one URL as written in a URI list ("file:///a/b.png").
    explicit ItemProvider(std::string urlText);
    // A provider for a local file or folder.
    static ItemProvider forFile(const std::filesystem::path& path);

    const std::string& urlText() const { return urlText_; }
    const std::vector<std::string>& registeredTypeIdentifiers() const { return registeredTypeIdentifiers_; }
    bool hasItemConformingTo(const uti::UTType& type) const;

    // Delivers the local file URL when the item conforms to `type` and the file is
    // still there; fails otherwise.
    void loadInPlaceFileRepresentation(const uti::UTType& type, QObject* context,
                                       std::function<void(const InPlaceFile&)> onLoaded,
                                       std::function<void(const ItemProviderError&)> onFailed) const;

    // Delivers the item as bytes, the URL's text ("file:///..." for a local file),
    // when the item conforms to `type`; fails otherwise.
    void loadItem(const uti::UTType& type, QObject* context,
                  std::function<void(const std::optional<QByteArray>&)> onLoaded,
                  std::function<void(const ItemProviderError&)> onFailed) const;

private:
    std::string urlText_;
    std::optional<std::filesystem::path> localPath_;
    std::vector<std::string> registeredTypeIdentifiers_;
};

} // namespace appkit
