// ICNS (Apple icon families) with libicns, both ways. An output family holds the image
// centred on a transparent square at every standard size up to the largest that the
// image fills without being enlarged (16 ... 1024); 256 and up are JPEG 2000 elements.

#include "platform/imageio/Formats.h"
#include "platform/imageio/SourceImpl.h"

extern "C" {
#include <icns.h>
}

#include <array>
#include <cstring>

namespace imageio::detail {

namespace {

// One icon size and the libicns element types that store it. Sizes with a mask type need two
// elements, colour and alpha, which encodeICNS adds one after the other.
struct IconSize {
    int pixels;
    icns_type_t data;
    icns_type_t mask;  // ICNS_NULL_MASK for elements with their own alpha
};

// Largest first.
constexpr std::array<IconSize, 7> iconSizes = {{
    {1024, ICNS_1024x1024_32BIT_ARGB_DATA, ICNS_NULL_MASK},
    {512, ICNS_512x512_32BIT_ARGB_DATA, ICNS_NULL_MASK},
    {256, ICNS_256x256_32BIT_ARGB_DATA, ICNS_NULL_MASK},
    {128, ICNS_128X128_32BIT_DATA, ICNS_128X128_8BIT_MASK},
    {48, ICNS_48x48_32BIT_DATA, ICNS_48x48_8BIT_MASK},
    {32, ICNS_32x32_32BIT_DATA, ICNS_32x32_8BIT_MASK},
    {16, ICNS_16x16_32BIT_DATA, ICNS_16x16_8BIT_MASK},
}};

// Encodes image as one element and puts it into the family. The family is passed by the address of
// its pointer because libicns may reallocate it while adding, so callers must go on with the
// updated pointer. The family takes a copy of the element, which is why the element is freed here
// whether or not adding worked.
bool addElement(icns_family_t** family, icns_image_t* image, icns_type_t type, bool mask) {
    icns_element_t* element = nullptr;
    const int result = mask ? icns_new_element_from_mask(image, type, &element)
                            : icns_new_element_from_image(image, type, &element);
    if (result != ICNS_STATUS_OK || !element) return false;
    const bool ok = icns_set_element_in_family(family, element) == ICNS_STATUS_OK;
    std::free(element);
    return ok;
}

} // namespace

bool looksLikeICNS(const QByteArray& head) { return head.startsWith("icns"); }

// Tries the sizes from the largest down and stops at the first that decodes, so the order of
// iconSizes decides which icon is returned. width, height and rgba are written only on success.
bool decodeICNS(const QByteArray& data, int& width, int& height, QByteArray& rgba) {
    QByteArray copy = data;  // libicns takes a mutable pointer
    icns_family_t* family = nullptr;
    if (icns_import_family_data(icns_size_t(copy.size()), reinterpret_cast<icns_byte_t*>(copy.data()), &family) !=
            ICNS_STATUS_OK ||
        !family)
        return false;
    bool found = false;
    for (const auto& size : iconSizes) {
        icns_image_t image{};
        // A family need not hold every size; one that is absent or does not decode just passes the
        // search on to the next smaller.
        if (icns_get_image32_with_mask_from_family(family, size.data, &image) != ICNS_STATUS_OK) continue;
        if (image.imageChannels == 4 && image.imagePixelDepth == 8 && image.imageWidth > 0 && image.imageHeight > 0) {
            width = int(image.imageWidth);
            height = int(image.imageHeight);
            // The pixels are copied out before icns_free_image releases them. Widening width first
            // keeps the byte count from being computed in int.
            rgba = QByteArray(reinterpret_cast<const char*>(image.imageData), qsizetype(width) * height * 4);
            found = true;
        }
        icns_free_image(&image);
        if (found) break;
    }
    std::free(family);
    return found;
}

// Brings the image to RGBA, fits it onto one square canvas, then scales that canvas to each size
// from the largest suitable one down and adds the results to a family. One size that fails makes
// the whole encoding fail.
std::optional<QByteArray> encodeICNS(const EncodeInput& input, std::string& error) {
    VipsImagePtr image = withoutMetadata(input.image, false);
    if (!image) return std::nullopt;
    // An image without transparency gets a fourth band of 255, fully opaque, since the elements
    // are filled from RGBA pixels.
    if (!vips_image_hasalpha(image.get()) &&
        !step(image, error, [](VipsImage* in, VipsImage** out) { return vips_bandjoin_const1(in, out, 255.0, nullptr); }))
        return std::nullopt;
    if (image->Bands != 4 || image->BandFmt != VIPS_FORMAT_UCHAR) {
        error = "ICNS encoder expects 8-bit RGBA";
        return std::nullopt;
    }
    const int longer = std::max(image->Xsize, image->Ysize);
    // Starts at the smallest size, so an image under 16 pixels still gets a 16-pixel icon.
    // Otherwise the first size not above the longer edge wins: 600 pixels give 512, and 300 give
    // 256.
    std::size_t first = iconSizes.size() - 1;
    for (std::size_t i = 0; i < iconSizes.size(); ++i)
        if (iconSizes[i].pixels <= longer) {
            first = i;
            break;
        }
    const int largest = iconSizes[first].pixels;

    // The image fitted into the largest square, centred on transparency.
    const auto [fitWidth, fitHeight] = fittedSize(image->Xsize, image->Ysize, double(largest), 0);
    if (!resizeExactly(image, fitWidth, fitHeight, error)) return std::nullopt;
    VipsImagePtr canvas = std::move(image);
    // Bindings copied into the capture: clang before 16 cannot capture them directly.
    if (!step(canvas, error, [&, fitWidth = fitWidth, fitHeight = fitHeight](VipsImage* in, VipsImage** out) {
            // Black extension fills the alpha band with 0 too, which makes the border transparent.
            // A 512x256 image on a 512 canvas is placed at 0,128; when the difference is odd, the
            // spare pixel goes to the right or bottom.
            return vips_embed(in, out, (largest - fitWidth) / 2, (largest - fitHeight) / 2, largest, largest, "extend",
                              VIPS_EXTEND_BLACK, nullptr);
        }))
        return std::nullopt;
    // libvips computes lazily, so this runs the decoding and scaling once and keeps the pixels.
    // Without it the loop below would repeat that work for each size, and it is also where a late
    // decoding error shows up.
    VipsImagePtr memory(vips_image_copy_memory(canvas.get()));
    if (!memory) {
        error = vipsFailure("the image cannot be decoded");
        return std::nullopt;
    }

    icns_family_t* family = nullptr;
    if (icns_create_family(&family) != ICNS_STATUS_OK || !family) {
        error = "libicns cannot create a family";
        return std::nullopt;
    }
    bool ok = true;
    for (std::size_t i = first; i < iconSizes.size() && ok; ++i) {
        const IconSize& size = iconSizes[i];
        VipsImagePtr icon(memory.get());
        // icon and memory each release one reference when they end, so icon needs one of its own.
        g_object_ref(memory.get());
        if (!resizeExactly(icon, size.pixels, size.pixels, error)) {
            ok = false;
            break;
        }
        const QByteArray pixels = computePixels(icon.get(), error);
        // The length test also catches the empty array that computePixels returns on failure, with
        // error already set.
        if (pixels.size() != qsizetype(size.pixels) * size.pixels * 4) {
            ok = false;
            break;
        }
        icns_image_t element{};
        // libicns must have allocated exactly as many bytes as the memcpy below writes, for
        // example 32 x 32 x 4 = 4096 for the 32-pixel icon.
        if (icns_init_image_for_type(size.data, &element) != ICNS_STATUS_OK ||
            element.imageDataSize != icns_uint64_t(pixels.size())) {
            icns_free_image(&element);
            error = "libicns cannot make an image of " + std::to_string(size.pixels) + " pixels";
            ok = false;
            break;
        }
        std::memcpy(element.imageData, pixels.constData(), std::size_t(pixels.size()));
        // Both elements come from the same RGBA image: the colour element first, then the mask
        // where the size has one. A failed colour element skips the mask.
        ok = addElement(&family, &element, size.data, false) &&
             (size.mask == ICNS_NULL_MASK || addElement(&family, &element, size.mask, true));
        icns_free_image(&element);
        if (!ok) error = "libicns cannot encode the " + std::to_string(size.pixels) + "-pixel icon";
    }
    std::optional<QByteArray> result;
    if (ok) {
        icns_size_t length = 0;
        icns_byte_t* bytes = nullptr;
        if (icns_export_family_data(family, &length, &bytes) == ICNS_STATUS_OK && bytes) {
            result = QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(length));
            std::free(bytes);
        } else {
            error = "libicns cannot write the family";
        }
    }
    // Failures in the loop break out instead of returning so that the family is freed here on
    // those paths as well.
    std::free(family);
    return result;
}

} // namespace imageio::detail
