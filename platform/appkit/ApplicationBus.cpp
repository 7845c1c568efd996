#include "platform/appkit/ApplicationBus.h"

#include "platform/appkit/FreedesktopApplicationAdaptor.h"

#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusReply>
#include <QVariantMap>

#include <utility>

namespace appkit {
namespace {

// The object on the application's path. Its adaptors answer a call with an error
// through the D-Bus context, which Qt looks up on the adapted object.
class ApplicationBusHost : public QObject, public QDBusContext {
    Q_OBJECT
};

} // namespace

ApplicationBus::ApplicationBus(QString applicationId, QDBusConnection connection, QObject* parent)
    : QObject(parent), m_applicationId(std::move(applicationId)), m_connection(std::move(connection)) {}

ApplicationBus::~ApplicationBus() {
    if (!m_host) return;
    m_connection.unregisterObject(objectPath(m_applicationId));
    if (m_connection.isConnected() && m_connection.interface()) {
        m_connection.interface()->unregisterService(m_applicationId);
    }
}

QString ApplicationBus::objectPath(const QString& applicationId) {
    QString path = applicationId;
    path.replace(QLatin1Char('.'), QLatin1Char('/')).replace(QLatin1Char('-'), QLatin1Char('_'));
    return QLatin1Char('/') + path;
}

QString ApplicationBus::servicesInterface(const QString& applicationId) {
    return applicationId + QStringLiteral(".Services");
}

ApplicationBus::Role ApplicationBus::claim(Request request, const QStringList& uris, const Handlers& handlers,
                                           std::chrono::milliseconds timeout) {
    if (!m_connection.isConnected() || !m_connection.interface()) return Role::standalone;

    // The object goes up before the name, so a request that follows the name's
    // appearance at once already finds someone to answer it.
    if (!exportHost(handlers)) return Role::standalone;
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> registration =
        m_connection.interface()->registerService(m_applicationId, QDBusConnectionInterface::DontQueueService,
                                                  QDBusConnectionInterface::DontAllowReplacement);
    if (registration.isValid() && registration.value() == QDBusConnectionInterface::ServiceRegistered) {
        return Role::primary;
    }

    m_connection.unregisterObject(objectPath(m_applicationId));
    m_host.reset();
    return forward(request, uris, timeout) ? Role::forwarded : Role::standalone;
}

bool ApplicationBus::exportHost(const Handlers& handlers) {
    m_host = std::make_unique<ApplicationBusHost>();
    new FreedesktopApplicationAdaptor(m_host.get(), handlers.open, handlers.activate);
    if (handlers.addAdaptors) handlers.addAdaptors(m_host.get());
    if (m_connection.registerObject(objectPath(m_applicationId), m_host.get(), QDBusConnection::ExportAdaptors)) {
        return true;
    }
    m_host.reset();
    return false;
}

bool ApplicationBus::forward(Request request, const QStringList& uris, std::chrono::milliseconds timeout) {
    const QString path = objectPath(m_applicationId);
    QDBusMessage call;
    if (request == Request::services) {
        call = QDBusMessage::createMethodCall(m_applicationId, path, servicesInterface(m_applicationId),
                                              QStringLiteral("openFile"));
        call << uris;
    } else if (uris.isEmpty()) {
        call = QDBusMessage::createMethodCall(m_applicationId, path, QStringLiteral("org.freedesktop.Application"),
                                              QStringLiteral("Activate"));
        call << QVariantMap();
    } else {
        call = QDBusMessage::createMethodCall(m_applicationId, path, QStringLiteral("org.freedesktop.Application"),
                                              QStringLiteral("Open"));
        call << uris << QVariantMap();
    }
    // The local event loop keeps this process answering while it waits, which a
    // peer in the same process (tests) needs; a real second launch has nothing
    // else to do meanwhile.
    const QDBusMessage reply = m_connection.call(call, QDBus::BlockWithGui, static_cast<int>(timeout.count()));
    return reply.type() == QDBusMessage::ReplyMessage;
}

} // namespace appkit

#include "ApplicationBus.moc"
