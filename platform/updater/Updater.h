#pragma once

#include <QObject>

namespace updater {

// Checks the update feed for a newer version of the running application and shows
// the result. Never replaces installed files: packages do that on Linux.
class Updater : public QObject {
    Q_OBJECT

public:
    explicit Updater(QObject* parent = nullptr);
    ~Updater() override;

    // Starts the schedule of automatic checks (at launch).
    void startUpdater();
    // A check the user asked for: its result is always shown.
    void checkForUpdates();
};

} // namespace updater
