/*
 * Passes each openFile call that arrives over D-Bus on to the provider, URL list unchanged.
 */
#include "Marrowvane/ServicesProviderAdaptor.h"

#include "Marrowvane/ServicesProvider.h"

ServicesProviderAdaptor::ServicesProviderAdaptor(QObject* host, ServicesProvider& provider)
    : QDBusAbstractAdaptor(host), m_provider(provider) {}

void ServicesProviderAdaptor::openFile(const QStringList& urls) { m_provider.openFile(urls); }
