#pragma once

#include <QStringView>

namespace updater {

// Version numbers as the update feed and the application write them: dot-separated
// parts compared part by part, numbers as numbers (1.10 is newer than 1.9) and
// missing parts as 0 (1.2 equals 1.2.0). A part's text after its digits ("2b1")
// sorts before the bare number, so a pre-release is older than its release.
class Version {
public:
    // Negative when a is older than b, 0 when they are the same, positive when newer.
    static int compare(QStringView a, QStringView b);
    // Digits and dots only, optionally with a text suffix per part; nothing else.
    static bool isWellFormed(QStringView version);
};

} // namespace updater
