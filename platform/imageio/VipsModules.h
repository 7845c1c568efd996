#pragma once

// libvips' loadable modules (HEIF, JPEG XL, ImageMagick, PDF through poppler, OpenSlide),
// loaded when a file or a type first needs one rather than all at start-up. Each module
// pulls in libraries of its own (libheif and its codecs, ImageMagick, poppler), which
// cost a start-up more than the rest of libvips; a batch of JPEGs needs none of them.
// OpenSlide (whole-slide microscopy scans) is never loaded: none of our types reads
// through it. Internal to the image service.

#include <string_view>

namespace imageio::detail {

class VipsModules {
public:
    enum class Module { heif, jxl, magick, poppler };

    // Around VIPS_INIT: keeps libvips from loading its modules itself. When the user
    // points VIPSHOME elsewhere, libvips loads from there as it always has.
    static void holdBackAutomaticLoading();
    static void afterInitialization();

    // Loads the module once; later calls return at once. Safe from any thread.
    static void load(Module module);
    // Every module a file of unknown kind may need, before libvips sniffs it.
    static void loadAll();
    // Loads what the operation of this nickname lives in, if any module ("heifsave_buffer").
    static void loadFor(std::string_view operationNickname);

    // Whether the operation is built into libvips or its module is installed, without
    // loading the module (the type lists ask at start-up).
    static bool provides(std::string_view operationNickname);
};

} // namespace imageio::detail
