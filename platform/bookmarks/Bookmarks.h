#pragma once

#include "platform/bookmarks/BookmarkError.h"
#include "platform/bookmarks/ResolvedBookmark.h"

#include <QByteArray>

#include <filesystem>

// Bookmarks of folders: opaque, versioned bytes holding a folder's absolute path and
// its identity (device and inode), so a later resolve can tell whether the path still
// names the same folder. Access to a folder is granted per process when the folder
// exists and this user may create files in it.
namespace bookmarks {

// Bytes for the existing folder at `path` (made absolute; symbolic links followed for
// the identity, the path kept as given). Throws BookmarkError for anything else.
QByteArray createBookmark(const std::filesystem::path& path);

// The folder the bytes name. Stale when another folder now stands at the path.
// Throws BookmarkError when the bytes are not a bookmark of a known version, or when
// no folder stands at the path any more.
ResolvedBookmark resolveBookmark(const QByteArray& data);

// Starts access to the folder: true when it exists and this user may write into it
// (access(2) with W_OK | X_OK), false (nothing started) otherwise. Every start that
// succeeds is ended by one stopAccessing.
bool startAccessing(const std::filesystem::path& folder);
// Ends one access started by startAccessing; does nothing when none is active.
void stopAccessing(const std::filesystem::path& folder);
// True while at least one access to the folder is started and not yet ended.
bool isAccessing(const std::filesystem::path& folder);

} // namespace bookmarks
