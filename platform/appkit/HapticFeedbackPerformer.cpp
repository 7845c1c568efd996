/*
 * Hands callers one shared performer that ignores what it is asked, so they need no check for a
 * haptic device.
 */
#include "platform/appkit/HapticFeedbackPerformer.h"

namespace appkit {
namespace {

class NoHapticFeedbackPerformer final : public HapticFeedbackPerformer {
public:
    void perform(HapticFeedbackPattern, HapticPerformanceTime) override {}
};

} // namespace

HapticFeedbackPerformer& HapticFeedbackPerformer::defaultPerformer() {
    static NoHapticFeedbackPerformer performer;
    return performer;
}

} // namespace appkit
