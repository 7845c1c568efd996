/*
 * Looks each address up by key in the links resource and parses it strictly, so a missing key or
 * malformed text gives an invalid URL instead of a silently repaired one.
 */
#include "Marrowvane/resources/LinkAddresses.h"

#include "Marrowvane/resources/ResourceBundle.h"

#include <QJsonObject>

QUrl LinkAddresses::read(const char* key) {
    return QUrl(ResourceBundle::shellValues(QStringLiteral("Links.json")).value(QLatin1String(key)).toString(),
                QUrl::StrictMode);
}

QUrl LinkAddresses::websiteURL() {
    static const QUrl url = read("websiteURL");
    return url;
}

QUrl LinkAddresses::contactURL() {
    static const QUrl url = read("contactURL");
    return url;
}

QUrl LinkAddresses::reviewURL() {
    static const QUrl url = read("reviewURL");
    return url;
}

QUrl LinkAddresses::journalURL() { return read("journalURL"); }
