/*
 * Stores the import and conversion counters and announces changes to them, and builds the status
 * line from them. The setters go through assign, which stores the value and then emits the
 * counter's own signal followed by statusTextChanged. No status text is kept: statusText works it
 * out from the current fields whenever it is read.
 */
#include "Marrowvane/model/Progress.h"

#include <QLocale>

Progress::Progress(QObject* parent) : QObject(parent) {}

template <class T, class Signal> void Progress::assign(T& field, T value, Signal changed) {
    // An equal value emits nothing, so setting the same count twice wakes no binding.
    if (field == value)
        return;
    // Stored before the signals go out, since a directly connected slot may read the field or
    // statusText at once.
    field = value;
    emit(this->*changed)();
    emit statusTextChanged();
}

void Progress::setIsImporting(bool value) { assign(isImporting_, value, &Progress::isImportingChanged); }

void Progress::setNumberOfFilesToImport(qint64 value) {
    assign(numberOfFilesToImport_, value, &Progress::numberOfFilesToImportChanged);
}

void Progress::setNumberOfFilesImported(qint64 value) {
    assign(numberOfFilesImported_, value, &Progress::numberOfFilesImportedChanged);
}

void Progress::setIsConverting(bool value) { assign(isConverting_, value, &Progress::isConvertingChanged); }

void Progress::setNumberOfFilesToConvert(qint64 value) {
    assign(numberOfFilesToConvert_, value, &Progress::numberOfFilesToConvertChanged);
}

void Progress::setNumberOfFilesConverted(qint64 value) {
    assign(numberOfFilesConverted_, value, &Progress::numberOfFilesConvertedChanged);
}

void Progress::setNumberOfFilesFailed(qint64 value) {
    assign(numberOfFilesFailed_, value, &Progress::numberOfFilesFailedChanged);
}

void Progress::setHasEndedRun(bool value) { assign(hasEndedRun_, value, &Progress::hasEndedRunChanged); }

QString Progress::statusText() const {
    // QLocale() is the default locale, which follows the system's unless a test or
    // the application sets another; toString groups digits as that locale does.
    const QLocale locale;
    if (isImporting_) {
        return tr("Imported %1/%2 images")
            .arg(locale.toString(numberOfFilesImported_), locale.toString(numberOfFilesToImport_));
    }
    if (isConverting_) {
        // Failed files count as finished here: 10 finished of 60, 2 of them failed, still reads
        // 10/60.
        return tr("Converted %1/%2 images")
            .arg(locale.toString(numberOfFilesConverted_), locale.toString(numberOfFilesToConvert_));
    }
    // A failure is never shown as success: the end of such a run stays on screen.
    if (hasEndedRun_ && numberOfFilesFailed_ > 0) {
        // The finished count includes the failures, so they are taken off: 10 finished of 10 with
        // 2 failed gives "Converted 8/10 images, 2 failed".
        return tr("Converted %1/%2 images, %3 failed")
            .arg(locale.toString(numberOfFilesConverted_ - numberOfFilesFailed_),
                 locale.toString(numberOfFilesToConvert_), locale.toString(numberOfFilesFailed_));
    }
    return QString();
}
