/*
 * Formats a date with ICU's patterns for a Qt locale, carrying the time zone into ICU and the
 * finished text back. Qt's own short format stands in when ICU gives no formatter.
 */
#include "platform/appkit/DateFormatter.h"

#include <QTimeZone>

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>

namespace appkit {
namespace {

// Both sides hold UTF-16, so the units are copied as they are. ICU's buffer need not end in a
// null, hence the explicit length.
QString toQString(const icu::UnicodeString& text) {
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

std::unique_ptr<icu::TimeZone> icuTimeZone(const QDateTime& date) {
    // Local times follow the system's zone as ICU reads it, which also covers a
    // zone Qt has no name for.
    const QByteArray id = date.timeSpec() == Qt::LocalTime ? QByteArray() : date.timeZone().id();
    if (id.isEmpty()) {
        return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createDefault());
    }
    return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id.toStdString())));
}

} // namespace

QString DateFormatter::mediumDateShortTime(const QDateTime& date, const QLocale& locale) {
    const icu::Locale icuLocale(locale.name().toStdString().c_str());
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateTimeInstance(icu::DateFormat::kMedium, icu::DateFormat::kShort, icuLocale));
    if (!format) {
        return locale.toString(date, QLocale::ShortFormat);
    }
    // The formatter takes ownership and deletes the zone, so the pointer has to be released here.
    format->adoptTimeZone(icuTimeZone(date).release());
    icu::UnicodeString text;
    format->format(static_cast<UDate>(date.toMSecsSinceEpoch()), text);
    return toQString(text);
}

} // namespace appkit
