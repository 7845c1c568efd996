/*
 * Passes the D-Bus call on to the function given at construction; with an empty function the call
 * does nothing.
 */
#include "Marrowvane/shell/ServicesProviderAdaptor.h"

#include <utility>

ServicesProviderAdaptor::ServicesProviderAdaptor(QObject* host, std::function<void(const QStringList&)> openFile)
    : QDBusAbstractAdaptor(host), m_openFile(std::move(openFile)) {}

void ServicesProviderAdaptor::openFile(const QStringList& urls) {
    if (m_openFile) m_openFile(urls);
}
