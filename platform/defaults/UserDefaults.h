#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class QSettings;

namespace defaults {

// Typed per-key settings. Booleans, integers, doubles and texts are stored as native
// values; structured values are stored by their callers as JSON text. A read returns
// what is stored at that moment, or the default passed to the read when the key holds
// nothing usable; a write is stored at once and emits valueChanged(key), so every
// place bound to one key sees the same value. A file that cannot be written keeps
// the values in memory for the process and prints one line on standard output, the
// first time only. Used on the main thread.
class UserDefaults : public QObject {
    Q_OBJECT

public:
    // The process store: QSettings in the native format, organisation and
    // application "Marrowvane". Never destroyed, so references to it stay valid.
    static UserDefaults& standard();
    // Points the process store at a throw-away INI file (tests, benchmarks), so the
    // user's own settings are never read or written. Existing references and signal
    // connections to standard() keep working.
    static void resetStandardForTesting(const QString& iniFilePath);

    explicit UserDefaults(const QString& iniFilePath, QObject* parent = nullptr);
    ~UserDefaults() override;

    bool boolForKey(const QString& key, bool defaultValue) const;
    qint64 integerForKey(const QString& key, qint64 defaultValue) const;
    double doubleForKey(const QString& key, double defaultValue) const;
    // None when the key is absent or holds no text (or number) value.
    std::optional<QString> stringForKey(const QString& key) const;
    // The stored value as it is; invalid when absent.
    QVariant objectForKey(const QString& key) const;

    void setBool(const QString& key, bool value);
    void setInteger(const QString& key, qint64 value);
    void setDouble(const QString& key, double value);
    void setString(const QString& key, const QString& value);
    void setObject(const QString& key, const QVariant& value);
    void removeObjectForKey(const QString& key);

signals:
    void valueChanged(const QString& key);

private:
    explicit UserDefaults(std::unique_ptr<QSettings> settings);
    void store(const QString& key, const QVariant& value);
    void writeThrough();

    std::unique_ptr<QSettings> settings_;
    bool hasReportedUnwritableFile_ = false;
};

} // namespace defaults
