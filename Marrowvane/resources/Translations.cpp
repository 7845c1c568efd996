#include "Marrowvane/resources/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

// The translators stay with the application for its lifetime.
bool installTranslator(QCoreApplication& application, const QLocale& locale, const QString& name,
                       const QString& directory) {
    auto* translator = new QTranslator(&application);
    if (!translator->load(locale, name, QStringLiteral("_"), directory)) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace

bool Translations::install(QCoreApplication& application, const QLocale& locale) {
    // English is the source language; a list of preferred languages that starts
    // with it must not fall through to a later language's catalogue.
    if (locale.language() == QLocale::English || locale.language() == QLocale::C) {
        // Only the plural forms of counted texts, which the source texts cannot hold.
        installTranslator(application, QLocale(QLocale::English), QStringLiteral("Marrowvane"), QStringLiteral(":/i18n"));
        return false;
    }
    installTranslator(application, locale, QStringLiteral("qtbase"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    // The platform layers keep catalogues of their own beside the application's.
    installTranslator(application, locale, QStringLiteral("Updater"), QStringLiteral(":/i18n"));
    installTranslator(application, locale, QStringLiteral("Appkit"), QStringLiteral(":/i18n"));
    return installTranslator(application, locale, QStringLiteral("Marrowvane"), QStringLiteral(":/i18n"));
}
