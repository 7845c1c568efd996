#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

namespace appkit {

// One running instance per user session, found by the application's reverse-DNS id
// on the session bus, the way freedesktop.org desktops start and address
// applications (org.freedesktop.Application).
//
// The first instance owns the id and exports org.freedesktop.Application on the
// object path derived from it; file managers, launchers and later launches hand it
// files there. A later launch finds the name taken and forwards its URLs instead.
// Without a session bus, or when the owner does not answer in time, a launch runs
// on its own: starting must never wait for a hung peer.
class ApplicationBus : public QObject {
    Q_OBJECT

public:
    enum class Role {
        primary,    // owns the id; requests from outside arrive here
        forwarded,  // another instance owns the id and took this launch's request
        standalone, // no bus, or the owner did not answer: runs without the id
    };

    // What a later launch asks of the running instance.
    enum class Request {
        open,     // org.freedesktop.Application.Open (or Activate when no URL is given)
        services, // the application's own "openFile" Services method
    };

    struct Handlers {
        std::function<void(const QStringList& uris)> open;
        std::function<void()> activate;
        // Adds the application's own D-Bus adaptors (children of `host`) before the
        // object is exported.
        std::function<void(QObject* host)> addAdaptors;
    };

    // `connection` defaults to the session bus; tests pass a private one.
    explicit ApplicationBus(QString applicationId, QDBusConnection connection = QDBusConnection::sessionBus(),
                            QObject* parent = nullptr);
    ~ApplicationBus() override;

    // Claims the id. When another process holds it, forwards `uris` with `request`
    // to it and reports `forwarded` once it answered within `timeout`. Handlers are
    // called only in the primary role, on the main thread, after claim() returned.
    Role claim(Request request, const QStringList& uris, const Handlers& handlers,
               std::chrono::milliseconds timeout = std::chrono::seconds(3));

    // "/org/example/App" for "org.example.App".
    static QString objectPath(const QString& applicationId);
    // The interface of the application's Services method "openFile".
    static QString servicesInterface(const QString& applicationId);

private:
    bool forward(Request request, const QStringList& uris, std::chrono::milliseconds timeout);
    bool exportHost(const Handlers& handlers);

    QString m_applicationId;
    QDBusConnection m_connection;
    std::unique_ptr<QObject> m_host;
};

} // namespace appkit
