#pragma once

namespace appkit {

// The kinds of haptic feedback the application gives.
enum class HapticFeedbackPattern { generic };

} // namespace appkit
