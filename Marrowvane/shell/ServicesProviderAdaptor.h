#pragma once

#include <QDBusAbstractAdaptor>
#include <QStringList>

#include <functional>

// The application's own D-Bus interface, beside org.freedesktop.Application on the
// application's object path: the Services method "openFile", taking URL strings.
// The interface name is the application id with ".Services" appended.
class ServicesProviderAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.marrowvane.Marrowvane.Services")

public:
    // `openFile` reaches the application's ServicesProvider, which exists once
    // launching has finished.
    ServicesProviderAdaptor(QObject* host, std::function<void(const QStringList&)> openFile);

public slots:
    void openFile(const QStringList& urls);

private:
    std::function<void(const QStringList&)> m_openFile;
};
