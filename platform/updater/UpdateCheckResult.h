#pragma once

#include "platform/updater/FeedItem.h"

#include <QString>

namespace updater {

// What one look at the update feed found.
struct UpdateCheckResult {
    enum class Kind { upToDate, updateAvailable, failed };

    Kind kind = Kind::failed;
    QString currentVersion;
    FeedItem newest;      // the newest release (set unless failed)
    QString errorMessage; // why the check failed, in words for the user
};

} // namespace updater
