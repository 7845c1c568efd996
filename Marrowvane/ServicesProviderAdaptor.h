#pragma once

#include <QDBusAbstractAdaptor>
#include <QStringList>

class ServicesProvider;

// The application's own D-Bus interface, beside org.freedesktop.Application on the
// application's object path: the Services method "openFile", taking URL strings.
// The interface name is the application id with ".Services" appended.
class ServicesProviderAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.marrowvane.Marrowvane.Services")

public:
    ServicesProviderAdaptor(QObject* host, ServicesProvider& provider);

public slots:
    void openFile(const QStringList& urls);

private:
    ServicesProvider& m_provider;
};
