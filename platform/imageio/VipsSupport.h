#pragma once

// Internal helpers over the libvips C API: an owning image pointer and the error text.

#include <vips/vips.h>

#include <memory>
#include <string>

namespace imageio::detail {

struct GObjectUnref {
    void operator()(void* object) const {
        if (object) g_object_unref(object);
    }
};

// Owns one reference to a VipsImage.
using VipsImagePtr = std::unique_ptr<VipsImage, GObjectUnref>;

// Takes the text of libvips' error buffer (thread-local) and clears it.
inline std::string takeVipsError() {
    std::string text = vips_error_buffer();
    vips_error_clear();
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

// Runs `call` (a libvips operation writing its result to *out), wraps the result.
// Returns nullptr on failure; the libvips error is left for takeVipsError().
template <class Call>
VipsImagePtr vipsCall(Call&& call) {
    VipsImage* out = nullptr;
    if (call(&out) != 0) {
        if (out) g_object_unref(out);
        return nullptr;
    }
    return VipsImagePtr(out);
}

// One step of a pipeline: replaces `image` with the result of `call(image, out)`, or
// leaves it and puts libvips' error text into `error`.
template <class Call>
bool step(VipsImagePtr& image, std::string& error, Call&& call) {
    VipsImagePtr next = vipsCall([&](VipsImage** out) { return call(image.get(), out); });
    if (!next) {
        error = takeVipsError();
        return false;
    }
    image = std::move(next);
    return true;
}

inline bool isSixteenBit(const VipsImage* image) {
    return image->BandFmt == VIPS_FORMAT_USHORT;
}

} // namespace imageio::detail
