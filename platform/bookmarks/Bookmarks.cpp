/*
 * Packs a folder's path and its device and inode numbers into a byte string, and later checks that
 * string against the file system. Both directions share one stat helper and one stream layout, so
 * a field changed in the writer must change in the reader too. Failures leave as BookmarkError,
 * while a folder that was merely replaced is reported through the stale flag.
 */
#include "platform/bookmarks/Bookmarks.h"

#include "platform/foundation/FileURL.h"

#include <QDataStream>
#include <QIODevice>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace bookmarks {
namespace {

// Layout (QDataStream, Qt 6.0 encoding): magic, format version, device, inode, path bytes.
constexpr quint32 bookmarkMagic = 0x4D56424B;  // "MVBK"
constexpr quint8 currentVersion = 1;
constexpr QDataStream::Version streamVersion = QDataStream::Qt_6_0;

struct FolderIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const FolderIdentity&) const = default;
};

std::string quoted(const std::filesystem::path& path) {
    return "\"" + path.native() + "\"";
}

// Purely lexical: symbolic links are not resolved. If the current directory cannot be determined,
// the path is used as given.
std::filesystem::path absoluteFolderPath(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error)
        absolute = path;
    return foundation::withoutTrailingSeparator(absolute);
}

// errno of the failed stat(2), or 0 with `isFolder` telling what stands there.
int statFolder(const std::filesystem::path& path, FolderIdentity& identity, bool& isFolder) {
    struct stat info {};
    // stat follows symbolic links, so a link to a folder counts as that folder and yields the
    // target's identity.
    if (::stat(path.c_str(), &info) != 0)
        return errno;
    identity = {static_cast<quint64>(info.st_dev), static_cast<quint64>(info.st_ino)};
    isFolder = S_ISDIR(info.st_mode);
    return 0;
}

} // namespace

QByteArray createBookmark(const std::filesystem::path& path) {
    const std::filesystem::path folder = absoluteFolderPath(path);
    FolderIdentity identity;
    bool isFolder = false;
    if (const int error = statFolder(folder, identity, isFolder); error != 0)
        throw BookmarkError("The folder " + quoted(folder) + " cannot be bookmarked: " + std::strerror(error) + ".");
    if (!isFolder)
        throw BookmarkError("The item " + quoted(folder) + " cannot be bookmarked: it is not a folder.");

    QByteArray data;
    QDataStream stream(&data, QIODevice::WriteOnly);
    stream.setVersion(streamVersion);
    // The integer types fix the field widths. The path is preceded by a 4-byte length, so
    // "/home/a" gives 4 + 1 + 8 + 8 + 4 + 7 = 32 bytes.
    stream << bookmarkMagic << currentVersion << identity.device << identity.inode
           << QByteArray::fromStdString(folder.native());
    return data;
}

ResolvedBookmark resolveBookmark(const QByteArray& data) {
    QDataStream stream(data);
    stream.setVersion(streamVersion);
    quint32 magic = 0;
    quint8 version = 0;
    stream >> magic >> version;
    if (stream.status() != QDataStream::Ok || magic != bookmarkMagic)
        throw BookmarkError("The data is not a folder bookmark.");
    // Checked before the remaining fields are read, since another version may lay them out
    // differently.
    if (version != currentVersion)
        throw BookmarkError("The folder bookmark has an unsupported version (" + std::to_string(version) + ").");

    FolderIdentity bookmarked;
    QByteArray pathBytes;
    stream >> bookmarked.device >> bookmarked.inode >> pathBytes;
    // Short data sets the stream status, and surplus bytes leave it before its end; both are
    // refused, as is a path that is not absolute.
    if (stream.status() != QDataStream::Ok || !stream.atEnd() || !pathBytes.startsWith('/'))
        throw BookmarkError("The folder bookmark is damaged.");

    const std::filesystem::path folder(pathBytes.toStdString());
    FolderIdentity current;
    bool isFolder = false;
    if (const int error = statFolder(folder, current, isFolder); error != 0)
        throw BookmarkError("The bookmarked folder " + quoted(folder) + " cannot be found: " + std::strerror(error) + ".");
    if (!isFolder)
        throw BookmarkError("The bookmarked folder " + quoted(folder) + " is no longer a folder.");
    // A folder deleted and recreated at the same path usually gets another inode, which makes the
    // bookmark stale. A renamed folder is not searched for.
    return {folder, current != bookmarked};
}

} // namespace bookmarks
