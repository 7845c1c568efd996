/*
 * Turns a byte count into short text by dividing it by 1000 until it fits a unit, then rounding,
 * formatting and translating it. The size is scaled without its sign, which is put back just
 * before formatting. Zero and a single byte have wording of their own and bypass the unit table.
 */
#include "platform/appkit/ByteCountFormatter.h"

#include <QCoreApplication>

#include <array>
#include <cmath>
#include <cstdlib>

namespace appkit {
namespace {

struct Unit {
    const char* name; // translated in the "ByteCountFormatter" context
    int fractionDigits;
};

// Each entry is 1000 times the one before, which the loops in fileString rely on. GB ends the
// table, so larger counts stay there: 5,000,000,000,000 bytes are shown as five thousand GB.
constexpr std::array<Unit, 4> kUnits{{{QT_TRANSLATE_NOOP("ByteCountFormatter", "bytes"), 0},
                                      {QT_TRANSLATE_NOOP("ByteCountFormatter", "KB"), 0},
                                      {QT_TRANSLATE_NOOP("ByteCountFormatter", "MB"), 1},
                                      {QT_TRANSLATE_NOOP("ByteCountFormatter", "GB"), 2}}};

QString translated(const char* text) { return QCoreApplication::translate("ByteCountFormatter", text); }
constexpr double kStep = 1000.0;

double roundedTo(double value, int fractionDigits) {
    const double scale = std::pow(10.0, fractionDigits);
    return std::round(value * scale) / scale;
}

QString numberText(double value, int fractionDigits, const QLocale& locale) {
    QString text = locale.toString(value, 'f', fractionDigits);
    // Without this test a whole number such as 500 would lose its zeros and read 5. With one
    // digit, 2.0 becomes 2 and 1.5 stays.
    if (fractionDigits > 0) {
        const QString point = locale.decimalPoint();
        while (text.endsWith(locale.zeroDigit())) {
            text.chop(1);
        }
        if (text.endsWith(point)) {
            text.chop(point.size());
        }
    }
    return text;
}

} // namespace

QString ByteCountFormatter::fileString(qint64 byteCount, const QLocale& locale) {
    if (byteCount == 0) {
        return QCoreApplication::translate("ByteCountFormatter", "Zero bytes");
    }
    if (std::llabs(byteCount) == 1) {
        return locale.toString(byteCount) + QLatin1Char(' ') + QCoreApplication::translate("ByteCountFormatter", "byte");
    }
    const double magnitude = std::fabs(static_cast<double>(byteCount));
    std::size_t unit = 0;
    double value = magnitude;
    while (unit + 1 < kUnits.size() && value >= kStep) {
        value /= kStep;
        ++unit;
    }
    // 999,999 bytes round to "1,000 KB"; the next unit reads better.
    while (unit + 1 < kUnits.size() && roundedTo(value, kUnits[unit].fractionDigits) >= kStep) {
        value /= kStep;
        ++unit;
    }
    const double signedValue = byteCount < 0 ? -value : value;
    return numberText(signedValue, kUnits[unit].fractionDigits, locale) + QLatin1Char(' ') +
           translated(kUnits[unit].name);
}

} // namespace appkit
