/*
 * Registers the compiled-in resources once, even when first calls race, then opens and parses the
 * requested JSON file anew on each call.
 */
#include "Marrowvane/resources/ResourceBundle.h"

#include <QFile>
#include <QJsonDocument>

#include <mutex>

// Q_INIT_RESOURCE declares a function, so this stays outside any namespace.
static void registerShellResources() {
    Q_INIT_RESOURCE(shell);
    Q_INIT_RESOURCE(appicon);
}

void ResourceBundle::ensureRegistered() {
    static std::once_flag once;
    std::call_once(once, registerShellResources);
}

QJsonObject ResourceBundle::shellValues(const QString& fileName) {
    ensureRegistered();
    QFile file(QStringLiteral(":/shell/") + fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Text that fails to parse gives a null document, whose object is empty.
    return QJsonDocument::fromJson(file.readAll()).object();
}
