#pragma once

#include <QString>

#include <filesystem>

// The engine's own resource bundle: the folder "MarrowvaneKit_MarrowvaneKit.bundle"
// holding the engine's translation tables (MarrowvaneKit_<language>.qm, context
// "MarrowvaneKit"). Found once, on first use, and kept for the life of the process.
// The process stops when no candidate folder holds it, as a build that lost its
// resources cannot show its labels.
class ResourceBundle {
public:
    static const ResourceBundle& module();

    const std::filesystem::path& path() const { return path_; }

    // `key` looked up in the table for the current locale (QLocale()); the key
    // itself when the table has no entry.
    QString localizedString(const QString& key) const;

private:
    explicit ResourceBundle(std::filesystem::path path) : path_(std::move(path)) {}
    std::filesystem::path path_;
};
