/*
 * Passes each time update of the animation on as a signal.
 */
#include "platform/ui/FrameClock.h"

namespace ui {

FrameClock::FrameClock(QObject* parent) : QAbstractAnimation(parent) {}

void FrameClock::updateCurrentTime(int currentTime) { emit frame(currentTime); }

} // namespace ui
