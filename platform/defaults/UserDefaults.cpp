/*
 * Reads and writes typed settings on top of QSettings. Getters pass the stored variant through a
 * converter that yields nothing for unusable values, and the caller's default then takes over.
 * Setters and removal change the settings, sync them to the file and then emit valueChanged, so a
 * slot that reads the key already sees the new state. The process-wide store is one heap object
 * whose backing QSettings can be swapped underneath it.
 */
#include "platform/defaults/UserDefaults.h"

#include <QSettings>

#include <cmath>
#include <cstdio>
#include <string>

namespace defaults {
namespace {

// INI files hand every scalar back as text, so a value written as a bool may be read
// back as "true". These readers accept the native type or its text form and fall back
// to the caller's default for anything else.

std::optional<bool> boolFromVariant(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        // Numbers follow the C rule: 0 is false, anything else is true, so 2 and -1 are true.
        return value.toDouble() != 0.0;
    case QMetaType::QString: {
        // Text is matched after trimming and lowercasing, so " YES " is true. Other text, even a
        // number such as "2", gives nothing and the default applies.
        const QString text = value.toString().trimmed().toLower();
        if (text == QLatin1String("true") || text == QLatin1String("yes") || text == QLatin1String("1"))
            return true;
        if (text == QLatin1String("false") || text == QLatin1String("no") || text == QLatin1String("0"))
            return false;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<double> doubleFromVariant(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? 1.0 : 0.0;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return value.toDouble();
    case QMetaType::QString: {
        bool ok = false;
        const double number = value.toString().trimmed().toDouble(&ok);
        if (ok && std::isfinite(number))
            return number;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// Tries exact integer readings first and goes through double only for what is left. A double holds
// integers exactly only up to 2^53, so 9007199254740993 would otherwise come back as
// 9007199254740992.
std::optional<qint64> integerFromVariant(const QVariant& value) {
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
        return value.toLongLong();
    if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        const qint64 number = value.toString().trimmed().toLongLong(&ok);
        if (ok)
            return number;
    }
    // Fractional text lands here: "3.7" fails as an integer, parses as 3.7 and is cut to 3; "-3.7"
    // becomes -3. A bool becomes 1 or 0.
    const std::optional<double> number = doubleFromVariant(value);
    // The bound lies just under 2^63 (about 9.223e18), because converting a double outside the
    // range of qint64 is undefined behaviour.
    if (!number || std::fabs(*number) >= 9.2e18)
        return std::nullopt;
    return static_cast<qint64>(std::trunc(*number));
}

std::unique_ptr<QSettings> iniSettings(const QString& path) {
    return std::make_unique<QSettings>(path, QSettings::IniFormat);
}

// Returns a reference to the pointer itself, so standard() and resetStandardForTesting() can both
// fill the same slot.
UserDefaults*& standardInstance() {
    static UserDefaults* instance = nullptr;
    return instance;
}

} // namespace

UserDefaults::UserDefaults(std::unique_ptr<QSettings> settings) : settings_(std::move(settings)) {}

UserDefaults::UserDefaults(const QString& iniFilePath, QObject* parent)
    : QObject(parent), settings_(iniSettings(iniFilePath)) {}

UserDefaults::~UserDefaults() = default;

UserDefaults& UserDefaults::standard() {
    UserDefaults*& instance = standardInstance();
    if (!instance) {
        // Created on first use. If resetStandardForTesting() has already filled the slot, this
        // branch is skipped and the native settings are never opened here.
        instance = new UserDefaults(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                                                QStringLiteral("Marrowvane"),
                                                                QStringLiteral("Marrowvane")));
    }
    return *instance;
}

void UserDefaults::resetStandardForTesting(const QString& iniFilePath) {
    UserDefaults*& instance = standardInstance();
    // Made directly on the test file when there is no store yet, so the user's own
    // settings file is not even opened.
    if (!instance) {
        instance = new UserDefaults(iniSettings(iniFilePath));
        return;
    }
    instance->settings_->sync();
    // Only the QSettings object is exchanged; the UserDefaults keeps its address and its
    // connections. Pending changes went to the old file just before. No valueChanged is emitted,
    // so listeners must read again to see the new file's values.
    instance->settings_ = iniSettings(iniFilePath);
    // Lets the new file produce its own warning if it cannot be written.
    instance->hasReportedUnwritableFile_ = false;
}

bool UserDefaults::boolForKey(const QString& key, bool defaultValue) const {
    return boolFromVariant(settings_->value(key)).value_or(defaultValue);
}

qint64 UserDefaults::integerForKey(const QString& key, qint64 defaultValue) const {
    return integerFromVariant(settings_->value(key)).value_or(defaultValue);
}

double UserDefaults::doubleForKey(const QString& key, double defaultValue) const {
    return doubleFromVariant(settings_->value(key)).value_or(defaultValue);
}

std::optional<QString> UserDefaults::stringForKey(const QString& key) const {
    const QVariant value = settings_->value(key);
    // A native bool, a list or an absent key gives none, whereas numbers are converted to text.
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return value.toString();
    default:
        return std::nullopt;
    }
}

QVariant UserDefaults::objectForKey(const QString& key) const {
    return settings_->value(key);
}

void UserDefaults::setBool(const QString& key, bool value) {
    store(key, value);
}

void UserDefaults::setInteger(const QString& key, qint64 value) {
    store(key, value);
}

void UserDefaults::setDouble(const QString& key, double value) {
    store(key, value);
}

void UserDefaults::setString(const QString& key, const QString& value) {
    store(key, value);
}

void UserDefaults::setObject(const QString& key, const QVariant& value) {
    // An invalid variant means removal, so the value objectForKey() returns for an absent key can
    // be passed back to restore that absence.
    if (!value.isValid()) {
        removeObjectForKey(key);
        return;
    }
    store(key, value);
}

// The signal is emitted even when the key held nothing.
void UserDefaults::removeObjectForKey(const QString& key) {
    settings_->remove(key);
    writeThrough();
    emit valueChanged(key);
}

// The common path of the setters. It does not compare with the old value, so storing an equal
// value still syncs and emits; a slot that writes its own key back unconditionally would recurse.
void UserDefaults::store(const QString& key, const QVariant& value) {
    settings_->setValue(key, value);
    writeThrough();
    emit valueChanged(key);
}

void UserDefaults::writeThrough() {
    // Written at once, so a crash or a second process never sees an older value.
    settings_->sync();
    // A failure is not passed on to the setter's caller, and valueChanged still follows.
    if (settings_->status() == QSettings::NoError || hasReportedUnwritableFile_)
        return;
    // The values still hold in memory: say once that they will not outlive the process.
    hasReportedUnwritableFile_ = true;
    const std::string line = "Settings cannot be saved to " + settings_->fileName().toStdString() +
                             "; changes last until the application quits.\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    // Flushed so the line appears at once even when standard output is a pipe or a file.
    std::fflush(stdout);
}

} // namespace defaults
