/*
 * Starts the optional sound, then triggers the haptic pattern without waiting for playback to end.
 */
#include "Marrowvane/resources/HapticFeedbackManager.h"

#include "Marrowvane/resources/Sound.h"

void HapticFeedbackManager::perform(Sound* sound, appkit::HapticPerformanceTime time) const {
    if (sound)
        sound->play();
    manager_->perform(appkit::HapticFeedbackPattern::generic, time);
}
