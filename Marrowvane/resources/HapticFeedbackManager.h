#pragma once

#include "platform/appkit/HapticFeedbackPerformer.h"

class Sound;

// The feedback of a choice in the option controls: an optional sound, then the
// generic haptic pattern of the performer (which gives none on this platform).
class HapticFeedbackManager {
public:
    explicit HapticFeedbackManager(
        appkit::HapticFeedbackPerformer& manager = appkit::HapticFeedbackPerformer::defaultPerformer())
        : manager_(&manager) {}

    // Plays `sound` when given (it stays silent while sound effects are off).
    void perform(Sound* sound, appkit::HapticPerformanceTime time = appkit::HapticPerformanceTime::defaultTime) const;

    appkit::HapticFeedbackPerformer& manager() const { return *manager_; }

private:
    appkit::HapticFeedbackPerformer* manager_;
};
