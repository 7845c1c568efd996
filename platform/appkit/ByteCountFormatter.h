#pragma once

#include <QLocale>
#include <QString>

namespace appkit {

// Byte counts as a file browser shows them: decimal units of 1000 (bytes, KB, MB,
// GB and no larger), no fraction below a megabyte, one digit for megabytes and two
// for gigabytes, trailing zeros dropped: "12 bytes", "2 KB", "1.5 MB", "1.23 GB".
class ByteCountFormatter {
public:
    static QString fileString(qint64 byteCount, const QLocale& locale = QLocale::system());
};

} // namespace appkit
