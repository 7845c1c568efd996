#pragma once

#include <QLocale>

class QCoreApplication;

// Installs the application's catalogue (":/i18n/Marrowvane_<language>.qm") and Qt's
// own texts for the standard dialogs for a locale. English is the source language,
// so an English locale takes only our English plural forms ("1 Format"), and a
// locale without a catalogue nothing of ours.
class Translations {
public:
    // Returns whether the application's own catalogue was found for the locale.
    static bool install(QCoreApplication& application, const QLocale& locale = QLocale());
};
