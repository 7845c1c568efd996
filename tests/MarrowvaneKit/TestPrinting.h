#pragma once

#include "MarrowvaneKit/Size.h"

#include <ostream>

// Sizes print as "W x H" in failure messages.
inline void PrintTo(const Size& size, std::ostream* out) { *out << size.width << " x " << size.height; }
