/*
 * Creates the updater as its own child, so both are destroyed together, and optionally starts it.
 */
#include "platform/updater/StandardUpdaterController.h"

namespace updater {

StandardUpdaterController::StandardUpdaterController(bool startingUpdater, QObject* parent)
    : QObject(parent), updater_(new Updater(this)) {
    if (startingUpdater) updater_->startUpdater();
}

} // namespace updater
