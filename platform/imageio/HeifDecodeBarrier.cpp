// libheif is C++ behind a C interface, and throws: a decode whose image cannot be
// allocated (a grid declaring gigapixels, a process under an address-space limit)
// throws std::bad_alloc out of heif_decode_image, through libvips' C code, and ends
// the process. This definition stands in for libheif's own (the executable exports
// it, so libvips' HEIF module binds to it) and turns every exception into the error
// libheif would return, so the decode fails like any other and the file with it.

#include "platform/imageio/Formats.h"

#include <libheif/heif.h>

#include <dlfcn.h>

#include <exception>
#include <new>

namespace {

using DecodeImage = heif_error (*)(const heif_image_handle*, heif_image**, heif_colorspace, heif_chroma,
                                   const heif_decoding_options*);

DecodeImage libheifDecodeImage() {
    static const auto decode = reinterpret_cast<DecodeImage>(dlsym(RTLD_NEXT, "heif_decode_image"));
    return decode;
}

} // namespace

extern "C" heif_error heif_decode_image(const heif_image_handle* handle, heif_image** image,
                                        heif_colorspace colorspace, heif_chroma chroma,
                                        const heif_decoding_options* options) {
    const DecodeImage decode = libheifDecodeImage();
    if (!decode)
        return {heif_error_Unsupported_feature, heif_suberror_Unspecified, "libheif's decoder is missing"};
    try {
        return decode(handle, image, colorspace, chroma, options);
    } catch (const std::bad_alloc&) {
        return {heif_error_Memory_allocation_error, heif_suberror_Unspecified,
                "not enough memory to decode the image"};
    } catch (...) {
        return {heif_error_Decoder_plugin_error, heif_suberror_Unspecified, "the decoder failed"};
    }
}

namespace imageio::detail {

bool heifDecodeBarrierLinked() { return libheifDecodeImage() != nullptr; }

} // namespace imageio::detail
