#pragma once

#include <QString>

// The application's information values (name, marketing version, build number), as
// generated into BundleInfo.h by the build. Read wherever a view shows them.
class Bundle {
public:
    // The value for "CFBundleName", "CFBundleShortVersionString" or "CFBundleVersion";
    // empty for any other key.
    static QString infoValue(const QString& key);

    static QString bundleName();        // "Marrowvane"
    static QString shortVersionString(); // "1.0.0"
    static QString version();           // the build number
};
