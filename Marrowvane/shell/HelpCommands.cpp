/*
 * Fills a menu with links whose addresses are worked out when they are chosen, not when the menu
 * is built. The constructor passes each title with a function to addLink, which connects the
 * action so that the function's result goes to the one opener all the links share.
 */
#include "Marrowvane/shell/HelpCommands.h"

#include "Marrowvane/resources/LinkAddresses.h"

#include <QAction>
#include <QDesktopServices>
#include <QMenu>
#include <QUrlQuery>

HelpCommands::HelpCommands(QString name, QMenu& menu, URLOpener openURL)
    : QObject(&menu), name_(std::move(name)),
      openURL_(openURL ? std::move(openURL) : URLOpener([](const QUrl& url) { QDesktopServices::openUrl(url); })) {
    addLink(menu, tr("Website"), "website", [] { return LinkAddresses::websiteURL(); });
    addLink(menu, tr("Contact Developer"), "contactDeveloper", [this] { return contactURL(name_); });
    //: %1 is the application's name
    addLink(menu, tr("Rate %1").arg(name_), "rate", [] { return LinkAddresses::reviewURL(); });
    // Made from its text each time, as the address may change between releases.
    addLink(menu, tr("Development Journal"), "developmentJournal", [] { return LinkAddresses::journalURL(); });
}

QUrl HelpCommands::contactURL(const QString& subject) {
    QUrl url = LinkAddresses::contactURL();
    QUrlQuery query(url);
    // Query items already in the contact address are kept. QUrlQuery works on a copy, so the
    // address changes only with setQuery below.
    query.addQueryItem(QStringLiteral("subject"), subject);
    url.setQuery(query);
    return url;
}

void HelpCommands::addLink(QMenu& menu, const QString& title, const char* objectName, std::function<QUrl()> address) {
    QAction* action = menu.addAction(title);
    action->setObjectName(QLatin1String(objectName));
    // The function is kept in the connection and called at each trigger.
    connect(action, &QAction::triggered, this, [this, address = std::move(address)] { openURL_(address()); });
}
