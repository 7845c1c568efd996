#pragma once

#include "platform/appkit/HapticFeedbackPattern.h"
#include "platform/appkit/HapticPerformanceTime.h"

namespace appkit {

// Gives haptic feedback through the pointing device. Desktop Linux offers no haptic
// channel, so the default performer gives none; the interface stays so that callers
// are written once and tests can record what was asked.
class HapticFeedbackPerformer {
public:
    virtual ~HapticFeedbackPerformer() = default;
    virtual void perform(HapticFeedbackPattern pattern, HapticPerformanceTime time) = 0;

    // The performer of this machine; lives for the whole process.
    static HapticFeedbackPerformer& defaultPerformer();
};

} // namespace appkit
