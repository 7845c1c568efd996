#pragma once

#include "platform/updater/FeedItem.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <optional>
#include <vector>

namespace updater {

// The update feed: an RSS 2.0 document whose items are releases. Each item gives
// its version in an element named "version" (any namespace) or as a "version"
// attribute of its enclosure, the version shown in "shortVersionString", its notes
// in "description" (HTML or text, shown as text) and its download page in "link".
//
// The feed comes from outside, so it is read defensively: a document with a DTD
// (and so entities) is refused whole, as is one over maxSize bytes; items without a
// well-formed version or an https page are skipped.
class UpdateFeed {
    Q_DECLARE_TR_FUNCTIONS(UpdateFeed)

public:
    static constexpr qsizetype maxSize = 1024 * 1024;

    struct Result {
        std::vector<FeedItem> items;
        QString error; // why the feed was refused; empty when read
        bool ok() const { return error.isEmpty(); }
    };

    static Result parse(const QByteArray& document);

    // The item with the highest version; none when there is no item.
    static std::optional<FeedItem> newestItem(const std::vector<FeedItem>& items);

    // The notes as plain text: markup, scripts and styles dropped, blank runs folded.
    static QString plainNotes(const QString& description);
};

} // namespace updater
