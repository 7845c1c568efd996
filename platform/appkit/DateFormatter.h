#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace appkit {

// Dates in the locale's own patterns (CLDR, through ICU), e.g. "Dec 21, 2026, 11:33 AM".
class DateFormatter {
public:
    // The medium date style followed by the short time style, in the date's time zone.
    static QString mediumDateShortTime(const QDateTime& date, const QLocale& locale = QLocale::system());
};

} // namespace appkit
