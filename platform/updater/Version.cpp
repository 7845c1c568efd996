/*
 * Orders and validates version strings by cutting them at the dots and splitting each part into
 * leading digits and a suffix. compare accepts malformed text too, treating absent digits as 0,
 * while isWellFormed is the strict gate. Everything works on views into the caller's text, without
 * converting to integers, so long numbers cannot overflow.
 */
#include "platform/updater/Version.h"

#include <QList>

#include <algorithm>

namespace updater {
namespace {

// Both views point into the text that was split and are valid only as long as it is.
struct Part {
    QStringView digits;
    QStringView suffix;
};

// "2b1" gives "2" and "b1"; "beta" gives no digits and "beta". The limit of 128 is needed because
// isDigit() also accepts digits of other scripts.
Part splitPart(QStringView text) {
    qsizetype end = 0;
    while (end < text.size() && text[end].isDigit() && text[end].unicode() < 128) ++end;
    return {text.left(end), text.mid(end)};
}

int compareNumbers(QStringView a, QStringView b) {
    // Leading zeros carry no weight; longer digit runs are bigger numbers, of any length.
    while (a.size() > 1 && a.front() == u'0') a = a.mid(1);
    while (b.size() > 1 && b.front() == u'0') b = b.mid(1);
    if (a.isEmpty()) a = u"0";
    if (b.isEmpty()) b = u"0";
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    // At equal length, character order is numeric order.
    return a.compare(b);
}

} // namespace

// For 1.10 and 1.9 the first parts tie, then "10" has more digits than "9", so the result is 1.
int Version::compare(QStringView a, QStringView b) {
    const QList<QStringView> partsA = a.trimmed().split(u'.');
    const QList<QStringView> partsB = b.trimmed().split(u'.');
    const qsizetype count = std::max(partsA.size(), partsB.size());
    for (qsizetype index = 0; index < count; ++index) {
        // A missing part reads as "0", so 1.2 against 1.2.0b1 ends as "0" against "0b1", and 1.2
        // is the newer.
        const Part partA = splitPart(index < partsA.size() ? partsA[index] : QStringView(u"0"));
        const Part partB = splitPart(index < partsB.size() ? partsB[index] : QStringView(u"0"));
        if (const int numbers = compareNumbers(partA.digits, partB.digits); numbers != 0) return numbers < 0 ? -1 : 1;
        if (partA.suffix.isEmpty() != partB.suffix.isEmpty()) return partA.suffix.isEmpty() ? 1 : -1;
        // Suffixes compare as case-sensitive text, so "b2" comes before "rc1".
        if (const int suffixes = partA.suffix.compare(partB.suffix); suffixes != 0) return suffixes < 0 ? -1 : 1;
    }
    return 0;
}

// Each part must begin with an ASCII digit, which refuses "v1.2", "1..2" and "1."; a space, as in
// "1.0 beta", fails the suffix test.
bool Version::isWellFormed(QStringView version) {
    if (version.isEmpty() || version.size() > 64) return false;
    for (QStringView part : version.split(u'.')) {
        const Part split = splitPart(part);
        if (split.digits.isEmpty()) return false;
        for (QChar c : split.suffix) {
            if (!(c.isLetterOrNumber() || c == u'-' || c == u'+') || c.unicode() >= 128) return false;
        }
    }
    return true;
}

} // namespace updater
