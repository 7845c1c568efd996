#include "platform/imageio/ImageIO.h"

#include "platform/imageio/Formats.h"
#include "platform/imageio/Metadata.h"
#include "platform/imageio/VectorCodeLock.h"
#include "platform/imageio/VipsModules.h"

#include <vips/vips.h>
#include <vips/vector.h>

#include <cstdlib>
#include <mutex>
#include <string_view>

namespace imageio {

namespace {

// libvips' worker threads per operation: one. The application already converts one
// file per core, so more threads inside a conversion only compete for the same cores:
// 185 photos to JPEG at a long edge of 1024 on 15 cores took 4 % less wall and CPU time
// at 1 than at 2, to WebP 3 % less, and one 24-megapixel file alone as long (decoding
// and encoding are serial). And with more than one, libvips 8.14 can lose a decoder's
// failure: when the strip that fails is read by a second worker, the strip counts as
// made and the operation succeeds, its rows black (a PNG damaged near its end passed as
// converted in 13 of 30 runs at 2, in none at 1). VIPS_CONCURRENCY in the environment
// overrides it.
constexpr int kVipsConcurrency = 1;

struct ReadableType {
    const char* identifier;
    bool (*available)();
};

bool has(const char* nickname) { return detail::hasVipsOperation(nickname); }
// The ImageMagick module's readers, without loading it: that waits for such a file.
bool magickReads() { return has("magickload_source") || has("magickload"); }

const std::vector<ReadableType>& readableTypes() {
    static const std::vector<ReadableType> types = {
        {"public.jpeg", [] { return has("jpegload_source"); }},
        {"public.png", [] { return has("pngload_source"); }},
        {"public.heic", [] { return has("heifload_source") && detail::heifDecoderAvailable(false); }},
        {"public.heif", [] { return has("heifload_source") && detail::heifDecoderAvailable(false); }},
        {"org.aomedia.avif", [] { return has("heifload_source") && detail::heifDecoderAvailable(true); }},
        {"org.webmproject.webp", [] { return has("webpload_source"); }},
        {"public.tiff", [] { return has("tiffload_source"); }},
        {"com.compuserve.gif", [] { return has("gifload_source"); }},
        {"public.jpeg-2000", [] { return has("jp2kload_source"); }},
        {"public.jxl", [] { return has("jxlload_source"); }},
        {"com.microsoft.bmp", magickReads},
        {"com.microsoft.ico", magickReads},
        {"com.apple.icns", [] { return true; }},
        {"public.svg-image", [] { return has("svgload_source"); }},
        {"com.adobe.pdf", [] { return has("pdfload_source"); }},
        {"com.truevision.tga-image", magickReads},
        {"com.adobe.photoshop-image", magickReads},
        {"com.ilm.openexr-image", [] { return has("openexrload"); }},
        {"public.radiance", [] { return has("radload_source"); }},
        {"public.pbm", [] { return has("ppmload_source"); }},
    };
    return types;
}

// libvips' run-time compiled vector code resizes at a fraction of the plain code's
// cost. It is used only where liborc's compiling and freeing are serialised (see
// VectorCodeLock.h); MARROWVANE_VIPS_VECTOR=0 turns it off.
bool vectorCodeWanted() {
    const char* setting = std::getenv("MARROWVANE_VIPS_VECTOR");
    if (setting && std::string_view(setting) == "0") return false;
    return detail::vectorCodeIsSerialised();
}

} // namespace

void initialize() {
    static std::once_flag once;
    std::call_once(once, [] {
        detail::VipsModules::holdBackAutomaticLoading();
        if (VIPS_INIT("marrowvane") != 0) vips_error_exit("cannot start libvips");
        detail::VipsModules::afterInitialization();
        // No operation cache: a long batch never revisits an image, and cached
        // operations would keep decoded images alive.
        vips_cache_set_max(0);
        vips_cache_set_max_mem(0);
        if (!std::getenv("VIPS_CONCURRENCY")) vips_concurrency_set(kVipsConcurrency);
        if (!vectorCodeWanted()) vips_vector_set_enabled(FALSE);
        // A damaged file fails with an error of its own; libvips' per-tile warnings
        // about it would only repeat that on standard error.
        if (!std::getenv("MARROWVANE_VIPS_WARNINGS"))
            g_log_set_handler("VIPS", GLogLevelFlags(G_LOG_LEVEL_WARNING), [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
        detail::initializeMetadata();
        if (!detail::heifDecodeBarrierLinked()) g_warning("libheif's decode is not reachable");
    });
}

std::vector<std::string> readableTypeIdentifiers() {
    initialize();
    static const std::vector<std::string> identifiers = [] {
        std::vector<std::string> list;
        for (const auto& type : readableTypes())
            if (type.available()) list.emplace_back(type.identifier);
        return list;
    }();
    return identifiers;
}

std::vector<std::string> writableTypeIdentifiers() {
    initialize();
    static const std::vector<std::string> identifiers = [] {
        std::vector<std::string> list;
        for (const auto& format : detail::writableFormats())
            if (detail::availableWritableFormat(format.identifier)) list.emplace_back(format.identifier);
        return list;
    }();
    return identifiers;
}

} // namespace imageio
