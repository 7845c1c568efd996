#pragma once

#include "platform/uti/UTType.h"

#include <vector>

// The output types for which the bottom bar offers the metadata switch and the quality
// picker. They are ContentView's lists; this header holds them apart from the view so
// that the bottom bar reads them without including ContentView.
struct ContentViewTypeLists {
    static const std::vector<uti::UTType>& typesSupportingExif();
    static const std::vector<uti::UTType>& typesSupportingQuality();
};
