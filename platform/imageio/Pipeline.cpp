/*
 * Turns an opened image source into a libvips image of the size, depth and colour the caller asked
 * for, and such an image into a QImage. decodeImage drives the work: it fixes the output size from
 * the header, loads at a reduced scale where the format allows, normalises the colours, resizes,
 * applies the profile, rotates, then deals with alpha and grey. The order matters, because
 * resizing and flattening rely on the 8- or 16-bit samples that normalizeColour leaves. The
 * helpers take the image by reference and replace it as they go, so after a failure the caller
 * should discard it and report the error text.
 */
#include "platform/imageio/ImageIO.h"
#include "platform/imageio/SourceImpl.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace imageio::detail {

namespace {

bool hasAlpha(VipsImage* image) { return vips_image_hasalpha(image) != 0; }

// Counts the bands without alpha, so grey with alpha gives 1 and RGBA gives 3. The tests against 3
// in the rest of the code tell grey from colour by this number.
int colourBands(VipsImage* image) { return image->Bands - (hasAlpha(image) ? 1 : 0); }

// Only USHORT counts as 16-bit here; a float image would get 255. Callers therefore need the
// sample format as it was before premultiplying, which turns samples into floats.
double maxAlphaOf(const VipsImage* image) { return image->BandFmt == VIPS_FORMAT_USHORT ? 65535.0 : 255.0; }

bool isDeep(const VipsImage* image) {
    switch (image->BandFmt) {
    case VIPS_FORMAT_UCHAR:
    case VIPS_FORMAT_CHAR:
        return false;
    default:
        return true;
    }
}

// Changes only the label that tells libvips how to read the samples; the sample values stay as
// they are.
bool setInterpretation(VipsImagePtr& image, VipsInterpretation interpretation, std::string& error) {
    return step(image, error, [&](VipsImage* in, VipsImage** out) {
        return vips_copy(in, out, "interpretation", interpretation, nullptr);
    });
}

// Brings a decoded image to sRGB / RGB16 / B_W / GREY16 with 8- or 16-bit samples.
// CMYK goes through its embedded profile, or libvips' built-in CMYK profile when it
// has none or a broken one; the result then carries an sRGB profile.
bool normalizeColour(VipsImagePtr& image, bool sixteenBit, std::string& error) {
    // An 8-bit source stays 8-bit even when sixteenBit is set, since deep needs both the request
    // and samples wider than 8 bits.
    const bool deep = sixteenBit && isDeep(image.get());
    VipsInterpretation type = image->Type;

    if (type == VIPS_INTERPRETATION_MULTIBAND || type == VIPS_INTERPRETATION_HISTOGRAM ||
        type == VIPS_INTERPRETATION_FOURIER || type == VIPS_INTERPRETATION_MATRIX) {
        // These types say nothing about colour, so the band count and sample width decide. Four
        // UCHAR bands of which one is alpha leave 3 colour bands and become sRGB; a single USHORT
        // band becomes GREY16. Updating type as well sends the image through the plain RGB or grey
        // branches below.
        const VipsInterpretation guess = colourBands(image.get()) >= 3
                                             ? (isDeep(image.get()) ? VIPS_INTERPRETATION_RGB16 : VIPS_INTERPRETATION_sRGB)
                                             : (isDeep(image.get()) ? VIPS_INTERPRETATION_GREY16 : VIPS_INTERPRETATION_B_W);
        if (!setInterpretation(image, guess, error)) return false;
        type = guess;
    }

    if (type == VIPS_INTERPRETATION_CMYK) {
        const int depth = deep ? 16 : 8;
        VipsImagePtr rgb = vipsCall([&](VipsImage** out) {
            return vips_icc_transform(image.get(), out, "srgb", "input_profile", "cmyk", "embedded", TRUE,
                                      "intent", VIPS_INTENT_RELATIVE, "depth", depth, nullptr);
        });
        if (!rgb) {
            // libvips collects its messages in one buffer, so the first attempt's text would
            // otherwise turn up in a later, unrelated failure. The second attempt ignores the
            // embedded profile.
            vips_error_clear();
            rgb = vipsCall([&](VipsImage** out) {
                return vips_icc_transform(image.get(), out, "srgb", "input_profile", "cmyk", "embedded", FALSE,
                                          "intent", VIPS_INTENT_RELATIVE, "depth", depth, nullptr);
            });
        }
        if (!rgb) {
            error = vipsFailure("the CMYK colours cannot be converted");
            return false;
        }
        image = std::move(rgb);
        return true;
    }

    // CMYK has returned by now, so fewer than three colour bands can only mean grey.
    const bool grey = colourBands(image.get()) < 3;
    const VipsInterpretation target = grey ? (deep ? VIPS_INTERPRETATION_GREY16 : VIPS_INTERPRETATION_B_W)
                                           : (deep ? VIPS_INTERPRETATION_RGB16 : VIPS_INTERPRETATION_sRGB);
    const bool plainRGBorGrey = type == VIPS_INTERPRETATION_sRGB || type == VIPS_INTERPRETATION_RGB16 ||
                                type == VIPS_INTERPRETATION_B_W || type == VIPS_INTERPRETATION_GREY16 ||
                                type == VIPS_INTERPRETATION_RGB;
    if (plainRGBorGrey && (image->BandFmt == VIPS_FORMAT_UCHAR || image->BandFmt == VIPS_FORMAT_USHORT)) {
        // The samples are right; the label may not be (16-bit data marked sRGB).
        const VipsInterpretation actual =
            grey ? (image->BandFmt == VIPS_FORMAT_USHORT ? VIPS_INTERPRETATION_GREY16 : VIPS_INTERPRETATION_B_W)
                 : (image->BandFmt == VIPS_FORMAT_USHORT ? VIPS_INTERPRETATION_RGB16 : VIPS_INTERPRETATION_sRGB);
        if (actual != type && !setInterpretation(image, actual, error)) return false;
        // Samples and target differ only when 16-bit data meets a request for 8 bits. USHORT RGB
        // labelled sRGB is first relabelled RGB16, and with sixteenBit off the target is sRGB, so
        // the colourspace step brings it down to 8 bits. UCHAR data always returns here.
        if (actual == target) return true;
        return step(image, error, [&](VipsImage* in, VipsImage** out) { return vips_colourspace(in, out, target, nullptr); });
    }
    if (plainRGBorGrey && (image->BandFmt == VIPS_FORMAT_FLOAT || image->BandFmt == VIPS_FORMAT_DOUBLE)) {
        // Float samples on the 0-255 scale.
        return step(image, error, [&](VipsImage* in, VipsImage** out) {
                   // The cast clips values outside 0-255. If 16 bits are wanted, the colourspace
                   // step then widens the 8-bit result.
                   return vips_cast(in, out, VIPS_FORMAT_UCHAR, nullptr);
               }) &&
               setInterpretation(image, grey ? VIPS_INTERPRETATION_B_W : VIPS_INTERPRETATION_sRGB, error) &&
               (target == VIPS_INTERPRETATION_sRGB || target == VIPS_INTERPRETATION_B_W ||
                step(image, error, [&](VipsImage* in, VipsImage** out) { return vips_colourspace(in, out, target, nullptr); }));
    }
    if (plainRGBorGrey) {
        // Other integer formats: keep the top bits.
        const VipsBandFormat format = deep ? VIPS_FORMAT_USHORT : VIPS_FORMAT_UCHAR;
        return step(image, error, [&](VipsImage* in, VipsImage** out) {
                   // With shift, a UINT sample 0x12345678 becomes 0x1234 as USHORT. Without it the
                   // value would be clipped to 65535, and nearly every pixel would come out white.
                   return vips_cast(in, out, format, "shift", TRUE, nullptr);
               }) &&
               setInterpretation(image, target, error);
    }
    // Lab, LCh, XYZ, scRGB (HDR, EXR), HSV, ...
    return step(image, error, [&](VipsImage* in, VipsImage** out) { return vips_colourspace(in, out, target, nullptr); });
}

// Converts the pixels to sRGB through their embedded profile and drops the profile.
// A profile lcms cannot use is dropped and the pixels are taken as sRGB.
bool convertToSRGB(VipsImagePtr& image, bool sixteenBit, std::string& error) {
    if (vips_image_get_typeof(image.get(), VIPS_META_ICC_NAME)) {
        // The image has already been normalised, so USHORT here means that 16 bits were both
        // wanted and available.
        const int depth = sixteenBit && image->BandFmt == VIPS_FORMAT_USHORT ? 16 : 8;
        VipsImagePtr converted = vipsCall([&](VipsImage** out) {
            return vips_icc_transform(image.get(), out, "srgb", "embedded", TRUE, "intent", VIPS_INTENT_RELATIVE,
                                      "depth", depth, nullptr);
        });
        if (converted) {
            image = std::move(converted);
        } else {
            vips_error_clear();
        }
        // Metadata may only be changed on an image nobody else holds, and libvips can share
        // results through its operation cache, so a copy is taken before the profile is removed.
        // This runs after a failed transform too, when image still has its old pixels.
        if (!step(image, error, [](VipsImage* in, VipsImage** out) { return vips_copy(in, out, nullptr); })) return false;
        vips_image_remove(image.get(), VIPS_META_ICC_NAME);
        // The transform may have produced other depths or labels; bring them back.
        return normalizeColour(image, sixteenBit, error);
    }
    return true;
}

// Scales to exactly width x height; transparent images are resampled premultiplied so
// that no dark fringes appear at their edges.
bool resize(VipsImagePtr& image, int width, int height, std::string& error) {
    if (image->Xsize == width && image->Ysize == height) return true;
    const double hscale = double(width) / image->Xsize;
    const double vscale = double(height) / image->Ysize;
    // Format, label and alpha range are noted before premultiplying changes them; they are needed
    // to restore the image afterwards.
    const VipsBandFormat format = image->BandFmt;
    const VipsInterpretation type = image->Type;
    const bool alpha = hasAlpha(image.get());
    const double maxAlpha = maxAlphaOf(image.get());
    if (alpha && !step(image, error, [&](VipsImage* in, VipsImage** out) {
            return vips_premultiply(in, out, "max_alpha", maxAlpha, nullptr);
        }))
        return false;
    if (!step(image, error, [&](VipsImage* in, VipsImage** out) {
            return vips_resize(in, out, hscale, "vscale", vscale, "kernel", VIPS_KERNEL_LANCZOS3, nullptr);
        }))
        return false;
    // Undoes the premultiplying in a fixed order. Rounding has to come before the cast, which
    // drops fractions: 254.7 would become 254 instead of 255. The label is set last to match the
    // restored format.
    if (alpha && !(step(image, error, [&](VipsImage* in, VipsImage** out) {
                       return vips_unpremultiply(in, out, "max_alpha", maxAlpha, nullptr);
                   }) &&
                   step(image, error, [](VipsImage* in, VipsImage** out) { return vips_rint(in, out, nullptr); }) &&
                   step(image, error, [&](VipsImage* in, VipsImage** out) { return vips_cast(in, out, format, nullptr); }) &&
                   setInterpretation(image, type, error)))
        return false;
    // vips_resize rounds each axis; settle a pixel of difference exactly.
    if (image->Xsize != width || image->Ysize != height) {
        // Cropping handles an axis that is too long and embedding one that is too short. If 100 x
        // 75 is wanted and 101 x 74 arrives, the crop gives 100 x 74 and the embed repeats the
        // last row to reach 75.
        const int w = std::min(width, image->Xsize), h = std::min(height, image->Ysize);
        if (!step(image, error, [&](VipsImage* in, VipsImage** out) { return vips_crop(in, out, 0, 0, w, h, nullptr); }))
            return false;
        if ((w != width || h != height) && !step(image, error, [&](VipsImage* in, VipsImage** out) {
                return vips_embed(in, out, 0, 0, width, height, "extend", VIPS_EXTEND_COPY, nullptr);
            }))
            return false;
    }
    return true;
}

bool flattenOntoWhite(VipsImagePtr& image, std::string& error) {
    if (!hasAlpha(image.get())) return true;
    const VipsBandFormat format = image->BandFmt;
    const VipsInterpretation type = image->Type;
    const double max = maxAlphaOf(image.get());
    // One value per band other than alpha, each at the top of the sample range: 65535 for USHORT,
    // otherwise 255.
    std::vector<double> white(static_cast<std::size_t>(image->Bands - 1), max);
    VipsArrayDouble* background = vips_array_double_new(white.data(), static_cast<int>(white.size()));
    const bool ok = step(image, error, [&](VipsImage* in, VipsImage** out) {
        return vips_flatten(in, out, "background", background, "max_alpha", max, nullptr);
    });
    // The array is reference counted and belongs to this function, so it is released whether or
    // not flattening worked; that is why the outcome is held in ok instead of returning at once.
    vips_area_unref(VIPS_AREA(background));
    return ok && step(image, error, [](VipsImage* in, VipsImage** out) { return vips_rint(in, out, nullptr); }) &&
           step(image, error, [&](VipsImage* in, VipsImage** out) { return vips_cast(in, out, format, nullptr); }) &&
           setInterpretation(image, type, error);
}

// 299.9999999 counts as 300, while 299.5 is floored to 299. A limit of 0.4 floors to 0 and is
// raised to 1, so an edge never vanishes.
int edgeLimit(double maxPixelSize) {
    // A limit computed in floating point may land a hair under a whole number.
    const double nearest = std::round(maxPixelSize);
    const double limit = std::abs(maxPixelSize - nearest) < 1e-6 ? nearest : std::floor(maxPixelSize);
    return static_cast<int>(std::clamp(limit, 1.0, double(VIPS_MAX_COORD)));
}

} // namespace

bool resizeExactly(VipsImagePtr& image, int width, int height, std::string& error) {
    return resize(image, width, height, error);
}

// The smaller of the two limits applies, and zero, negative or non-finite limits count as none.
// For 4000 x 3000 with a limit of 1000 the scale is 0.25 and the result 1000 x 750. For 10000 x 3
// with a limit of 100 the height would round to 0, so it is held at 1.
std::pair<int, int> fittedSize(int width, int height, std::optional<double> maxPixelSize, int formatMaxEdge) {
    int limit = 0;
    if (maxPixelSize && std::isfinite(*maxPixelSize) && *maxPixelSize > 0) limit = edgeLimit(*maxPixelSize);
    if (formatMaxEdge > 0) limit = limit > 0 ? std::min(limit, formatMaxEdge) : formatMaxEdge;
    const int longer = std::max(width, height);
    if (limit <= 0 || longer <= limit) return {width, height};
    const double scale = double(limit) / longer;
    const int w = width >= height ? limit : std::max(1, int(std::lround(width * scale)));
    const int h = height >= width ? limit : std::max(1, int(std::lround(height * scale)));
    return {std::min(w, limit), std::min(h, limit)};
}

VipsImagePtr decodeImage(const ImageSource::Impl& source, const PipelineOptions& options, std::string& error) {
    // Decompression bombs: refuse before a single pixel is decoded.
    if (auto refusal = decodingRefusal(source)) {
        error = std::move(*refusal);
        return nullptr;
    }
    // Computed in the stored orientation. The limit applies to the longer edge, which a quarter
    // turn does not change, so resizing can come before rotation.
    const auto [outWidth, outHeight] = fittedSize(source.width, source.height, options.maxPixelSize, options.formatMaxEdge);

    VipsImagePtr image;
    if (source.input == ImageSource::Impl::Input::icns) {
        // The pixels are copied because the image is lazy and may be read after the source has
        // gone.
        image = vipsCall([&](VipsImage** out) {
            *out = vips_image_new_from_memory_copy(source.pixels.constData(), size_t(source.pixels.size()), source.width,
                                                   source.height, 4, VIPS_FORMAT_UCHAR);
            return *out ? 0 : -1;
        });
        if (image) vips_image_set_int(image.get(), VIPS_META_ORIENTATION, 1);
        if (image && !setInterpretation(image, VIPS_INTERPRETATION_sRGB, error)) return nullptr;
    } else {
        // Shrink-on-load: libjpeg's DCT scaling, leaving at least a factor of two for the
        // final resampling; vector and WebP decoders render at the wanted scale.
        ImageSource::Impl::LoadParameters parameters;
        // The smaller ratio is used so that neither axis is loaded below its output size. A JPEG
        // of 8000 x 6000 going to 1000 x 750 has factor 8, is loaded at a quarter as 2000 x 1500,
        // and leaves exactly a factor of two for resize.
        const double factor = std::min(double(source.width) / outWidth, double(source.height) / outHeight);
        if (source.family == "jpeg") {
            parameters.jpegShrink = factor >= 16 ? 8 : factor >= 8 ? 4 : factor >= 4 ? 2 : 1;
        } else if ((source.family == "webp" || source.family == "pdf" || source.family == "svg") && factor > 1.0) {
            parameters.scale = 1.0 / factor;
        }
        image = source.load(parameters, error);
    }
    if (!image) {
        // A message already set by the loader is more precise, so it is kept.
        if (error.empty()) error = vipsFailure("the image cannot be decoded");
        return nullptr;
    }
    // Read up front and written back just before vips_autorot, which acts on the image's own tag.
    const int orientation = vips_image_get_orientation(image.get());

    // RAD and LABQ pack each pixel into four bytes that are not separate samples, so they must be
    // unpacked before any colour or resize arithmetic.
    if (image->Coding == VIPS_CODING_RAD &&
        !step(image, error, [](VipsImage* in, VipsImage** out) { return vips_rad2float(in, out, nullptr); }))
        return nullptr;
    if (image->Coding == VIPS_CODING_LABQ &&
        !step(image, error, [](VipsImage* in, VipsImage** out) { return vips_LabQ2Lab(in, out, nullptr); }))
        return nullptr;

    if (!normalizeColour(image, options.keepSixteenBit, error)) return nullptr;
    if (!resize(image, outWidth, outHeight, error)) return nullptr;
    // Coming after the resize, the profile transform has only the output pixels to work on when
    // the image shrinks.
    if (!options.keepProfile && !convertToSRGB(image, options.keepSixteenBit, error)) return nullptr;

    if (options.applyOrientation && orientation >= 2 && orientation <= 8) {
        // Rotation reads the image out of order; the decoder streams, so hold the
        // (already resized) pixels in memory first.
        VipsImagePtr memory(vips_image_copy_memory(image.get()));
        if (!memory) {
            error = vipsFailure("the image cannot be decoded");
            return nullptr;
        }
        image = std::move(memory);
        vips_image_set_int(image.get(), VIPS_META_ORIENTATION, orientation);
        if (!step(image, error, [](VipsImage* in, VipsImage** out) { return vips_autorot(in, out, nullptr); }))
            return nullptr;
    }
    if (!options.keepAlpha && !flattenOntoWhite(image, error)) return nullptr;
    // Grey keeps its depth when it becomes RGB: 16-bit goes to RGB16, the rest to sRGB.
    if (options.forceColour && colourBands(image.get()) < 3 &&
        !step(image, error, [&](VipsImage* in, VipsImage** out) {
            return vips_colourspace(in, out,
                                    in->BandFmt == VIPS_FORMAT_USHORT ? VIPS_INTERPRETATION_RGB16
                                                                      : VIPS_INTERPRETATION_sRGB,
                                    nullptr);
        }))
        return nullptr;
    // The image is upright now (or the caller wants it as stored).
    if (!step(image, error, [](VipsImage* in, VipsImage** out) { return vips_copy(in, out, nullptr); })) return nullptr;
    // A tag left behind would make a reader turn the pixels a second time. It goes even when
    // applyOrientation is off, so such a caller must carry the orientation itself.
    vips_image_remove(image.get(), VIPS_META_ORIENTATION);
    return image;
}

std::optional<QImage> toQImage(VipsImage* input, std::string& error) {
    VipsImagePtr image(input);
    // The caller keeps its own reference; this extra one is what the smart pointer gives up at the
    // end.
    g_object_ref(input);
    // This and the following steps lead every input to four UCHAR bands: reduce the depth, turn
    // grey into RGB, add an opaque alpha to three bands, and cut anything beyond four. The copy
    // below depends on that layout.
    if (image->BandFmt != VIPS_FORMAT_UCHAR &&
        !step(image, error, [](VipsImage* in, VipsImage** out) {
            return vips_colourspace(in, out, colourBands(in) < 3 ? VIPS_INTERPRETATION_B_W : VIPS_INTERPRETATION_sRGB,
                                    nullptr);
        }))
        return std::nullopt;
    if (colourBands(image.get()) < 3 &&
        !step(image, error, [](VipsImage* in, VipsImage** out) {
            return vips_colourspace(in, out, VIPS_INTERPRETATION_sRGB, nullptr);
        }))
        return std::nullopt;
    if (image->Bands == 3 &&
        !step(image, error, [](VipsImage* in, VipsImage** out) { return vips_bandjoin_const1(in, out, 255.0, nullptr); }))
        return std::nullopt;
    if (image->Bands > 4 &&
        !step(image, error, [](VipsImage* in, VipsImage** out) { return vips_extract_band(in, out, 0, "n", 4, nullptr); }))
        return std::nullopt;
    if (image->BandFmt != VIPS_FORMAT_UCHAR &&
        !step(image, error, [](VipsImage* in, VipsImage** out) { return vips_cast(in, out, VIPS_FORMAT_UCHAR, nullptr); }))
        return std::nullopt;

    size_t size = 0;
    // The lazy pipeline runs here, so damaged pixel data shows up as a failure at this point and
    // not earlier. The buffer must be freed with g_free on each path.
    void* memory = vips_image_write_to_memory(image.get(), &size);
    if (!memory) {
        error = vipsFailure("the image cannot be decoded");
        return std::nullopt;
    }
    const int width = image->Xsize, height = image->Ysize;
    QImage result(width, height, QImage::Format_RGBA8888);
    // The rows are copied by width x 4 bytes, so the buffer must have exactly that layout: 100 x
    // 50 needs 20000 bytes.
    if (result.isNull() || size != size_t(width) * size_t(height) * 4) {
        g_free(memory);
        error = "cannot allocate the decoded image";
        return std::nullopt;
    }
    const auto* bytes = static_cast<const uchar*>(memory);
    // Going through scanLine leaves the row stride to QImage. The offset is computed as size_t
    // because an int would overflow beyond 2 GiB.
    for (int y = 0; y < height; ++y) std::memcpy(result.scanLine(y), bytes + std::size_t(y) * width * 4, std::size_t(width) * 4);
    g_free(memory);
    // The bytes so far hold straight alpha; this conversion multiplies the colours by it.
    return result.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
}

} // namespace imageio::detail
