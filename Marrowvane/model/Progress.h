#pragma once

#include <QObject>
#include <QString>

// The import and conversion counters of the main window and the status line made of
// them. Owned by the ViewModel; read and written on the main thread only. Every
// counter change also announces statusTextChanged.
class Progress : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isImporting READ isImporting WRITE setIsImporting NOTIFY isImportingChanged)
    Q_PROPERTY(qint64 numberOfFilesToImport READ numberOfFilesToImport WRITE setNumberOfFilesToImport
                   NOTIFY numberOfFilesToImportChanged)
    Q_PROPERTY(qint64 numberOfFilesImported READ numberOfFilesImported WRITE setNumberOfFilesImported
                   NOTIFY numberOfFilesImportedChanged)
    Q_PROPERTY(bool isConverting READ isConverting WRITE setIsConverting NOTIFY isConvertingChanged)
    Q_PROPERTY(qint64 numberOfFilesToConvert READ numberOfFilesToConvert WRITE setNumberOfFilesToConvert
                   NOTIFY numberOfFilesToConvertChanged)
    Q_PROPERTY(qint64 numberOfFilesConverted READ numberOfFilesConverted WRITE setNumberOfFilesConverted
                   NOTIFY numberOfFilesConvertedChanged)
    Q_PROPERTY(qint64 numberOfFilesFailed READ numberOfFilesFailed WRITE setNumberOfFilesFailed
                   NOTIFY numberOfFilesFailedChanged)
    Q_PROPERTY(bool hasEndedRun READ hasEndedRun WRITE setHasEndedRun NOTIFY hasEndedRunChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusTextChanged)

public:
    explicit Progress(QObject* parent = nullptr);

    bool isImporting() const { return isImporting_; }
    // URLs given to the current import plus the entries of every folder it expanded.
    qint64 numberOfFilesToImport() const { return numberOfFilesToImport_; }
    // Supported image URLs the current import met, new or already listed.
    qint64 numberOfFilesImported() const { return numberOfFilesImported_; }
    bool isConverting() const { return isConverting_; }
    qint64 numberOfFilesToConvert() const { return numberOfFilesToConvert_; }
    // Files of the current run that have finished, converted or failed.
    qint64 numberOfFilesConverted() const { return numberOfFilesConverted_; }
    // Files of the current or last run that failed (counted in numberOfFilesConverted too).
    qint64 numberOfFilesFailed() const { return numberOfFilesFailed_; }
    // A run has ended (completed or stopped) and no import or run has started since.
    bool hasEndedRun() const { return hasEndedRun_; }

    void setIsImporting(bool value);
    void setNumberOfFilesToImport(qint64 value);
    void setNumberOfFilesImported(qint64 value);
    void setIsConverting(bool value);
    void setNumberOfFilesToConvert(qint64 value);
    void setNumberOfFilesConverted(qint64 value);
    void setNumberOfFilesFailed(qint64 value);
    void setHasEndedRun(bool value);

    // "Imported 3/10 images" while importing (tested first), "Converted 3/10 images"
    // while converting; after a run that had failures, until the next import or run,
    // "Converted 1/60 images, 59 failed" (the files written, of all); otherwise empty.
    // Numbers in the current locale's grouping.
    QString statusText() const;

signals:
    void isImportingChanged();
    void numberOfFilesToImportChanged();
    void numberOfFilesImportedChanged();
    void isConvertingChanged();
    void numberOfFilesToConvertChanged();
    void numberOfFilesConvertedChanged();
    void numberOfFilesFailedChanged();
    void hasEndedRunChanged();
    void statusTextChanged();

private:
    template <class T, class Signal> void assign(T& field, T value, Signal changed);

    bool isImporting_ = false;
    qint64 numberOfFilesToImport_ = 0;
    qint64 numberOfFilesImported_ = 0;
    bool isConverting_ = false;
    qint64 numberOfFilesToConvert_ = 0;
    qint64 numberOfFilesConverted_ = 0;
    qint64 numberOfFilesFailed_ = 0;
    bool hasEndedRun_ = false;
};
