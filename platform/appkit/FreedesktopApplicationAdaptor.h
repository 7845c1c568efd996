#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusContext>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

namespace appkit {

// org.freedesktop.Application on the application's object path: what launchers
// and file managers call to bring the application forward or hand it files.
// The application declares no actions, so ActivateAction answers with an error.
// The handlers run on the thread that answers the bus and only queue their work.
class FreedesktopApplicationAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    FreedesktopApplicationAdaptor(QObject* host, std::function<void(const QStringList&)> open,
                                  std::function<void()> activate);

public slots:
    void Activate(const QVariantMap& platformData);
    void Open(const QStringList& uris, const QVariantMap& platformData);
    void ActivateAction(const QString& actionName, const QVariantList& parameter, const QVariantMap& platformData);

private:
    std::function<void(const QStringList&)> m_open;
    std::function<void()> m_activate;
};

} // namespace appkit
