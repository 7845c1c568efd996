#include "platform/imageio/ImageIO.h"

#include <vips/vips.h>

#include <mutex>

namespace imageio {

void initialize() {
    static std::once_flag once;
    std::call_once(once, [] {
        VIPS_INIT("marrowvane");
        vips_cache_set_max(0);
    });
}

std::vector<std::string> readableTypeIdentifiers() {
    initialize();
    return {"public.jpeg", "public.png", "public.tiff", "com.compuserve.gif"};
}

std::vector<std::string> writableTypeIdentifiers() {
    initialize();
    return {"public.jpeg", "public.png", "public.tiff"};
}

} // namespace imageio
