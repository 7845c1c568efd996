/*
 * Counts, per folder path, how many accesses are open in this process. Starting checks the folder
 * on disk and then raises its count; stopping and querying look only at the counts, so an access
 * can still be ended after its folder has vanished. One mutex guards the map.
 */
#include "platform/bookmarks/Bookmarks.h"

#include "platform/foundation/FileURL.h"

#include <QMutex>
#include <QMutexLocker>

#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>

namespace bookmarks {
namespace {

// Started accesses per folder path. Starts and stops pair up like retain and release,
// so two users of one folder do not end each other's access.
struct AccessRegistry {
    QMutex mutex;
    std::map<std::string, int> counts;
};

AccessRegistry& registry() {
    static AccessRegistry instance;
    return instance;
}

// Start, stop and query must build the same key: "/a/" and "/a" share one count, but a symbolic
// link and its target do not.
std::string registryKey(const std::filesystem::path& folder) {
    return foundation::withoutTrailingSeparator(folder).native();
}

bool isWritableFolder(const std::filesystem::path& folder) {
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

} // namespace

bool startAccessing(const std::filesystem::path& folder) {
    if (!isWritableFolder(folder))
        return false;
    AccessRegistry& accesses = registry();
    QMutexLocker lock(&accesses.mutex);
    ++accesses.counts[registryKey(folder)];
    return true;
}

void stopAccessing(const std::filesystem::path& folder) {
    AccessRegistry& accesses = registry();
    QMutexLocker lock(&accesses.mutex);
    const auto it = accesses.counts.find(registryKey(folder));
    if (it == accesses.counts.end())
        return;
    // Zero counts are erased because isAccessing takes the mere presence of a key as an open
    // access.
    if (--it->second == 0)
        accesses.counts.erase(it);
}

bool isAccessing(const std::filesystem::path& folder) {
    AccessRegistry& accesses = registry();
    QMutexLocker lock(&accesses.mutex);
    return accesses.counts.count(registryKey(folder)) != 0;
}

} // namespace bookmarks
