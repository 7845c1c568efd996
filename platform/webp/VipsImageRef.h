#pragma once

#include <vips/vips.h>

#include <memory>

namespace webp {

struct VipsObjectUnref {
    void operator()(VipsImage* image) const { g_object_unref(image); }
};

// Owns one reference to a libvips image.
using VipsImageRef = std::unique_ptr<VipsImage, VipsObjectUnref>;

} // namespace webp
