// Conversion of outside bytes into JPEG in memory, as the previews do.
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::fuzzPreview(data, size, uti::UTType::jpeg());
    return 0;
}
