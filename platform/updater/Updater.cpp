#include "platform/updater/Updater.h"

namespace updater {

Updater::Updater(QObject* parent) : QObject(parent) {}
Updater::~Updater() = default;

void Updater::startUpdater() {}
void Updater::checkForUpdates() {}

} // namespace updater
