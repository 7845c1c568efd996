#pragma once

#include "platform/updater/Updater.h"

#include <QObject>

namespace updater {

// The application's update controller: holds the one Updater, started at once when
// asked to be, and gives the "Check for Updates…" action its updater.
class StandardUpdaterController : public QObject {
    Q_OBJECT

public:
    explicit StandardUpdaterController(bool startingUpdater, QObject* parent = nullptr);

    Updater& updater() { return *updater_; }

private:
    Updater* updater_; // child object
};

} // namespace updater
