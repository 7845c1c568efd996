#pragma once

#include <QString>
#include <QUrl>

namespace updater {

// One release of the update feed.
struct FeedItem {
    QString title;
    QString version;        // compared with the running version (Version::compare)
    QString displayVersion; // as shown to the user; the version when the feed gives none
    QString notes;          // plain text
    QUrl downloadPage;      // an https page the user opens; never downloaded here
};

} // namespace updater
