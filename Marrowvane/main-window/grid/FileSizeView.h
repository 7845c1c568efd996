#pragma once

#include <QWidget>

#include <optional>

class BadgeLabel;
class QLocale;
namespace ui {
class RollingDigitsLabel;
}

// The byte-size label of a tile: the source size, " → ", and the size after
// conversion as a "Theme" badge ("..." while it is unknown, nothing when the
// conversion failed), in caption 2. Each number rolls to its new value.
class FileSizeView : public QWidget {
    Q_OBJECT
public:
    FileSizeView(qint64 originalSize, std::optional<qint64> newSize, QWidget* parent = nullptr);

    void setNewSize(std::optional<qint64> size);
    // A failed conversion has no size after it: the badge goes until a size comes.
    void setFailed(bool failed);
    bool isFailed() const { return failed_; }

    // A byte count in the platform's file-size style.
    static QString sizeText(qint64 bytes, const QLocale& locale);
    QString originalText() const;
    QString newText() const;

private:
    void updateAccessibleName();

    qint64 originalSize_;
    std::optional<qint64> newSize_;
    bool failed_ = false;
    ui::RollingDigitsLabel* original_;
    BadgeLabel* badge_;
};
