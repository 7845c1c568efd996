/*
 * Turns the bytes of a feed into a list of usable releases and picks the newest. parse streams
 * through the XML once, handing each item element to readItem, and keeps an item only if its
 * version and page pass the checks. A fault in the document as a whole discards everything
 * gathered so far and returns an error text, while an unusable item is merely left out. newestItem
 * then ranks the survivors with Version::compare, which relies on the versions having been
 * checked.
 */
#include "platform/updater/UpdateFeed.h"

#include "platform/updater/Version.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <QXmlStreamReader>

namespace updater {
namespace {

bool isSafePage(const QUrl& url) {
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

// Reads one <item>; the reader stands on its start element.
FeedItem readItem(QXmlStreamReader& reader) {
    FeedItem item;
    QString link;
    // Visits the direct children and stops at the item's end tag. Each branch must consume its
    // element whole, or the loop would descend into it and lose its place.
    while (reader.readNextStartElement()) {
        const QStringView name = reader.name();
        if (name == u"enclosure") {
            for (const QXmlStreamAttribute& attribute : reader.attributes()) {
                // The attribute fills in only a version still empty, whereas a version element
                // assigns outright, so a filled element wins whichever comes first.
                if (attribute.name() == u"version" && item.version.isEmpty())
                    item.version = attribute.value().toString().trimmed();
                if (attribute.name() == u"shortVersionString" && item.displayVersion.isEmpty())
                    item.displayVersion = attribute.value().toString().trimmed();
            }
            reader.skipCurrentElement();
        } else if (name == u"title" || name == u"version" || name == u"shortVersionString" || name == u"description" ||
                   name == u"link") {
            // IncludeChildElements collects the text of nested tags; the default would raise an
            // error and so fail the whole feed over one item with inline markup.
            const QString text = reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            if (name == u"title") item.title = text;
            else if (name == u"version") item.version = text;
            else if (name == u"shortVersionString") item.displayVersion = text;
            else if (name == u"description") item.notes = UpdateFeed::plainNotes(text);
            else link = text;
        } else {
            reader.skipCurrentElement();
        }
    }
    // A malformed or absent link yields an invalid URL, which makes parse skip the item.
    item.downloadPage = QUrl(link, QUrl::StrictMode);
    if (item.displayVersion.isEmpty()) item.displayVersion = item.version;
    return item;
}

} // namespace

UpdateFeed::Result UpdateFeed::parse(const QByteArray& document) {
    // A document of exactly maxSize bytes is still read.
    if (document.size() > maxSize) return {{}, tr("The update information is too large.")};
    QXmlStreamReader reader(document);
    Result result;
    bool sawChannel = false;
    // atEnd() is also true after a parse error, so the loop ends on damaged input and the error is
    // looked up below.
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference)
            return {{}, tr("The update information contains a document type declaration, which is not accepted.")};
        if (token != QXmlStreamReader::StartElement) continue;
        const QStringView name = reader.name();
        if (name == u"rss") {
            if (reader.attributes().value(QStringLiteral("version")) != u"2.0")
                return {{}, tr("The update information is not an RSS 2.0 feed.")};
        } else if (name == u"channel") {
            sawChannel = true;
        } else if (name == u"item") {
            FeedItem item = readItem(reader);
            if (Version::isWellFormed(item.version) && isSafePage(item.downloadPage))
                result.items.push_back(std::move(item));
        }
    }
    // Tested before sawChannel, so a document that breaks off before its channel is reported as
    // damaged rather than as another format. A channel without usable items is no error: the list
    // is just empty.
    if (reader.hasError()) return {{}, tr("The update information is damaged (%1).").arg(reader.errorString())};
    if (!sawChannel) return {{}, tr("The update information is not an RSS 2.0 feed.")};
    return result;
}

std::optional<FeedItem> UpdateFeed::newestItem(const std::vector<FeedItem>& items) {
    std::optional<FeedItem> newest;
    for (const FeedItem& item : items) {
        // The strict comparison keeps the earlier of two equal versions, so 1.2 stays when 1.2.0
        // follows it.
        if (!newest || Version::compare(item.version, newest->version) > 0) newest = item;
    }
    return newest;
}

QString UpdateFeed::plainNotes(const QString& description) {
    // Removes these elements together with their content, across lines and in any letter case; \1
    // demands the end tag that matches the start tag. It must run before the HTML conversion,
    // while the tags are still there to find.
    static const QRegularExpression unshown(QStringLiteral("<(script|style)\\b[^>]*>.*?</\\1\\s*>"),
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::DotMatchesEverythingOption);
    QString text = description;
    text.remove(unshown);
    // Text without markup keeps its own line breaks, which HTML would fold.
    if (text.contains(QLatin1Char('<'))) text = QTextDocumentFragment::fromHtml(text).toPlainText();
    // Folds three or more line breaks into two, so "a\n\n\n\nb" keeps a single blank line.
    static const QRegularExpression blankLines(QStringLiteral("\\n{3,}"));
    text.replace(blankLines, QStringLiteral("\n\n"));
    return text.trimmed();
}

} // namespace updater
