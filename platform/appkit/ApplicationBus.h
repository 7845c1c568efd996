#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>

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
// files there. Its object answers on a thread of its own, so a request is taken
// even while the main thread is busy (a long decode) and carried out once the main
// thread's event loop comes to it. A later launch finds the name taken and forwards
// its URLs instead, waiting as long as desktops wait for a busy application; only
// without a session bus, or when the owner has gone, does a launch run on its own.
class ApplicationBus : public QObject {
    Q_OBJECT

public:
    enum class Role {
        primary,    // owns the id; requests from outside arrive here
        forwarded,  // another instance owns the id and took this launch's request
        standalone, // no bus: runs without the id
        unanswered, // another instance owns the id but did not take the request in time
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
        // object is exported. They are called on the bus's thread: what they do in
        // the application goes through post().
        std::function<void(QObject* host)> addAdaptors;
    };

    // How long a later launch waits for the running instance to take its request.
    static constexpr std::chrono::milliseconds handOverTimeout = std::chrono::seconds(25);

    // `connection` defaults to the session bus; tests pass a private one.
    explicit ApplicationBus(QString applicationId, QDBusConnection connection = QDBusConnection::sessionBus(),
                            QObject* parent = nullptr);
    ~ApplicationBus() override;

    // Claims the id. When another process holds it, forwards `uris` with `request`
    // to it and reports `forwarded` once it answered within `timeout`; claims the id
    // after all when the owner went away meanwhile. Handlers are called only in the
    // primary role, on this object's thread (the main thread), after claim() returned.
    Role claim(Request request, const QStringList& uris, const Handlers& handlers,
               std::chrono::milliseconds timeout = handOverTimeout);

    // Gives the id up and stops answering, so that a launch from now on starts an
    // instance of its own. Called first when the application ends.
    void release();

    // Runs `work` on this object's thread from its event loop.
    void post(std::function<void()> work);

    // "/org/example/App" for "org.example.App".
    static QString objectPath(const QString& applicationId);
    // The interface of the application's Services method "openFile".
    static QString servicesInterface(const QString& applicationId);

private:
    enum class Registration { owned, taken, failed };
    Registration registerName();
    bool forward(Request request, const QStringList& uris, std::chrono::milliseconds timeout);
    bool exportHost(const Handlers& handlers);
    void removeHost();

    QString m_applicationId;
    QDBusConnection m_connection;
    std::unique_ptr<QObject> m_host;
    QThread m_answering; // where m_host lives and answers
    bool m_ownsName = false;
};

} // namespace appkit
