#include "platform/appkit/FreedesktopApplicationAdaptor.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include <utility>

namespace appkit {

FreedesktopApplicationAdaptor::FreedesktopApplicationAdaptor(QObject* host, std::function<void(const QStringList&)> open,
                                                             std::function<void()> activate)
    : QDBusAbstractAdaptor(host), m_open(std::move(open)), m_activate(std::move(activate)) {}

// Each request is answered as soon as the handler returns, so the handlers only
// queue the work: a slow import never keeps the caller (a second launch, a file
// manager) waiting.
void FreedesktopApplicationAdaptor::Activate(const QVariantMap&) {
    if (m_activate) m_activate();
}

void FreedesktopApplicationAdaptor::Open(const QStringList& uris, const QVariantMap&) {
    if (m_open) m_open(uris);
}

void FreedesktopApplicationAdaptor::ActivateAction(const QString& actionName, const QVariantList&,
                                                   const QVariantMap&) {
    // Adaptor slots reach the message through the host's D-Bus context.
    auto* context = dynamic_cast<QDBusContext*>(parent());
    if (context && context->calledFromDBus()) {
        context->sendErrorReply(QDBusError::NotSupported, QStringLiteral("No action named \"%1\".").arg(actionName));
    }
}

} // namespace appkit
