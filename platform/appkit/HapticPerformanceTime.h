#pragma once

namespace appkit {

// When haptic feedback is given relative to the screen update it belongs to.
enum class HapticPerformanceTime { defaultTime, now, drawCompleted };

} // namespace appkit
