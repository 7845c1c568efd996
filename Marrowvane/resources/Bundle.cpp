/*
 * Looks a key up among three known names and decodes the matching generated constant from UTF-8.
 * The named getters pass through the same lookup, so a key's spelling has to agree in both places.
 */
#include "Marrowvane/resources/Bundle.h"

#include "Marrowvane/resources/BundleInfo.h"

QString Bundle::infoValue(const QString& key) {
    if (key == QLatin1String("CFBundleName")) return QString::fromUtf8(bundle_info::CFBundleName);
    if (key == QLatin1String("CFBundleShortVersionString"))
        return QString::fromUtf8(bundle_info::CFBundleShortVersionString);
    if (key == QLatin1String("CFBundleVersion")) return QString::fromUtf8(bundle_info::CFBundleVersion);
    return {};
}

QString Bundle::bundleName() { return infoValue(QStringLiteral("CFBundleName")); }
QString Bundle::shortVersionString() { return infoValue(QStringLiteral("CFBundleShortVersionString")); }
QString Bundle::version() { return infoValue(QStringLiteral("CFBundleVersion")); }
