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
    : QObject(parent), m_applicationId(std::move(applicationId)), m_connection(std::move(connection)) {
    m_answering.setObjectName(QStringLiteral("application bus"));
}

ApplicationBus::~ApplicationBus() { release(); }

void ApplicationBus::release() {
    if (m_ownsName && m_connection.isConnected() && m_connection.interface())
        m_connection.interface()->unregisterService(m_applicationId);
    m_ownsName = false;
    removeHost();
}

void ApplicationBus::post(std::function<void()> work) {
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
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

    // A second round only when the owner went away while this launch waited for it.
    for (int round = 0; round < 2; ++round) {
        // The object goes up before the name, so a request that follows the name's
        // appearance at once already finds someone to answer it.
        if (!exportHost(handlers)) return Role::standalone;
        const Registration registration = registerName();
        if (registration == Registration::owned) return Role::primary;
        removeHost();
        if (registration == Registration::failed) return Role::standalone;
        if (forward(request, uris, timeout)) return Role::forwarded;
        if (m_connection.interface()->isServiceRegistered(m_applicationId).value()) return Role::unanswered;
    }
    return Role::unanswered;
}

ApplicationBus::Registration ApplicationBus::registerName() {
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> registration =
        m_connection.interface()->registerService(m_applicationId, QDBusConnectionInterface::DontQueueService,
                                                  QDBusConnectionInterface::DontAllowReplacement);
    if (!registration.isValid()) return Registration::failed;
    m_ownsName = registration.value() == QDBusConnectionInterface::ServiceRegistered;
    return m_ownsName ? Registration::owned : Registration::taken;
}

bool ApplicationBus::exportHost(const Handlers& handlers) {
    m_host = std::make_unique<ApplicationBusHost>();
    // The adaptors answer on the bus's thread; the application hears of a request on
    // this object's thread, from its event loop.
    const auto open = [this, open = handlers.open](const QStringList& uris) {
        if (open) post([open, uris] { open(uris); });
    };
    const auto activate = [this, activate = handlers.activate] {
        if (activate) post(activate);
    };
    new FreedesktopApplicationAdaptor(m_host.get(), open, activate);
    if (handlers.addAdaptors) handlers.addAdaptors(m_host.get());
    m_host->moveToThread(&m_answering);
    m_answering.start();
    if (m_connection.registerObject(objectPath(m_applicationId), m_host.get(), QDBusConnection::ExportAdaptors)) {
        return true;
    }
    removeHost();
    return false;
}

void ApplicationBus::removeHost() {
    if (!m_host) return;
    m_connection.unregisterObject(objectPath(m_applicationId));
    m_answering.quit();
    m_answering.wait();
    m_host.reset();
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
    // No event loop runs meanwhile: a launch that forwards has nothing else to do.
    const QDBusMessage reply = m_connection.call(call, QDBus::Block, static_cast<int>(timeout.count()));
    return reply.type() == QDBusMessage::ReplyMessage;
}

} // namespace appkit

#include "ApplicationBus.moc"
