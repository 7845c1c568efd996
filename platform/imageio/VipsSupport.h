#pragma once

// Internal helpers over the libvips C API: an owning image pointer and failures.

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

// The description of a failed libvips step, for its caller's error. libvips keeps one
// error buffer for the whole process, which the operations of every thread append to
// and any of them may clear: after a failure it may hold another file's message, or
// have lost ours. So a failure never quotes it, and names the step that failed; the
// buffer is only cleared, so that it does not grow. (A damaged source is named in its
// decoder's words by the destination, see DecodingFault.h.)
inline std::string vipsFailure(const char* step) {
    vips_error_clear();
    return step;
}

// Runs `call` (a libvips operation writing its result to *out), wraps the result.
// Returns nullptr on failure; the caller describes it with vipsFailure().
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
// leaves it and says in `error` that it failed.
template <class Call>
bool step(VipsImagePtr& image, std::string& error, Call&& call) {
    VipsImagePtr next = vipsCall([&](VipsImage** out) { return call(image.get(), out); });
    if (!next) {
        error = vipsFailure("an image operation failed");
        return false;
    }
    image = std::move(next);
    return true;
}

inline bool isSixteenBit(const VipsImage* image) {
    return image->BandFmt == VIPS_FORMAT_USHORT;
}

} // namespace imageio::detail
