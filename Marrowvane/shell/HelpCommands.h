#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class QAction;
class QMenu;
class QWidget;

// The Help menu's four links: the web site, a mail to the developer with the
// application's name as subject, the review page and the development journal, each
// opened by the desktop's default handler.
class HelpCommands : public QObject {
    Q_OBJECT

public:
    using URLOpener = std::function<void(const QUrl&)>;

    // `name` is the application's name (CFBundleName); `openURL` defaults to the
    // desktop's handler.
    HelpCommands(QString name, QMenu& menu, URLOpener openURL = {});

    // The contact address with one query item "subject" = `subject` appended.
    static QUrl contactURL(const QString& subject);

private:
    void addLink(QMenu& menu, const QString& title, const char* objectName, std::function<QUrl()> address);

    QString name_;
    URLOpener openURL_;
};
