// PDF: one page holding the image, written with cairo. The page measures one point per
// pixel, so a reader at 72 dpi gets the image's own pixel size back. Without a quality
// the image is embedded losslessly (Flate, transparency as a soft mask); with one, an
// opaque image is embedded as JPEG at that quality (Q = 100 x quality).

#include "platform/imageio/Formats.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace imageio::detail {

namespace {

// cairo calls this many times while it writes the document; `closure` is the byte array given when
// the PDF surface was created.
cairo_status_t appendToByteArray(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<QByteArray*>(closure)->append(reinterpret_cast<const char*>(data), qsizetype(length));
    return CAIRO_STATUS_SUCCESS;
}

// Owns one cairo reference, so the early returns of encodePDF release their surfaces.
struct Surface {
    cairo_surface_t* surface = nullptr;
    ~Surface() {
        if (surface) cairo_surface_destroy(surface);
    }
};

} // namespace

std::optional<QByteArray> encodePDF(const EncodeInput& input, std::string& error) {
    VipsImagePtr image = withoutMetadata(input.image, false);
    if (!image) return std::nullopt;
    const bool alpha = vips_image_hasalpha(image.get()) != 0;
    // The copy loop below reads one byte per channel and three or four channels per pixel, so grey
    // or 16-bit images are refused here.
    if (image->Bands != (alpha ? 4 : 3) || image->BandFmt != VIPS_FORMAT_UCHAR) {
        error = "PDF encoder expects 8-bit RGB or RGBA";
        return std::nullopt;
    }
    const int width = image->Xsize, height = image->Ysize;
    const QByteArray pixels = computePixels(image.get(), error);
    if (pixels.isEmpty()) return std::nullopt;

    Surface bitmap;
    bitmap.surface = cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(bitmap.surface) != CAIRO_STATUS_SUCCESS) {
        error = "cairo cannot allocate the image";
        return std::nullopt;
    }
    cairo_surface_flush(bitmap.surface);
    unsigned char* target = cairo_image_surface_get_data(bitmap.surface);
    const int stride = cairo_image_surface_get_stride(bitmap.surface);
    const int bands = alpha ? 4 : 3;
    const auto* source = reinterpret_cast<const unsigned char*>(pixels.constData());
    for (int y = 0; y < height; ++y) {
        // Rows are located by cairo's stride, as its pixels take 4 bytes and the source's take 3
        // or 4. At width 3, an RGB row spans 9 source bytes and at least 12 in cairo.
        auto* row = reinterpret_cast<uint32_t*>(target + std::size_t(y) * stride);
        const unsigned char* in = source + std::size_t(y) * width * bands;
        for (int x = 0; x < width; ++x, in += bands) {
            // Cairo wants premultiplied native-endian ARGB.
            const uint32_t a = alpha ? in[3] : 255;
            // Adding 127 rounds to the nearest value: colour 200 at alpha 128 gives 25727 / 255 =
            // 100. At alpha 255 the colour stays unchanged.
            auto premultiplied = [a](uint32_t c) { return (c * a + 127) / 255; };
            row[x] = (a << 24) | (premultiplied(in[0]) << 16) | (premultiplied(in[1]) << 8) | premultiplied(in[2]);
        }
    }
    // Tells cairo that the pixels were changed behind its back, as the flush before the direct
    // access requires.
    cairo_surface_mark_dirty(bitmap.surface);

    if (input.quality && !alpha) {
        // A quality of 0.856 gives 86, and 0 is raised to 1, the lowest Q libvips takes.
        const int q = std::clamp(int(std::lround(*input.quality * 100.0)), 1, 100);
        // The decoded pipeline streams once; encode from the pixels already computed.
        VipsImagePtr computed(vips_image_new_from_memory(pixels.constData(), size_t(pixels.size()), width, height, 3,
                                                         VIPS_FORMAT_UCHAR));
        void* jpeg = nullptr;
        size_t length = 0;
        if (computed && vips_jpegsave_buffer(computed.get(), &jpeg, &length, "Q", q, nullptr) == 0 && jpeg) {
            // Attaches the JPEG to the bitmap, and cairo embeds it in place of the pixels. cairo
            // now owns the buffer and releases it with g_free.
            cairo_surface_set_mime_data(bitmap.surface, CAIRO_MIME_TYPE_JPEG, static_cast<unsigned char*>(jpeg),
                                        length, g_free, jpeg);
        } else {
            // A failed JPEG encoding is not an error: the page falls back to lossless pixels, and
            // the libvips message is cleared so that it does not turn up in a later one.
            vips_error_clear();
            g_free(jpeg);
        }
    }

    // Declared before `pdf` so that it is destroyed after it, since cairo writes into it until the
    // surface is finished.
    QByteArray bytes;
    Surface pdf;
    pdf.surface = cairo_pdf_surface_create_for_stream(appendToByteArray, &bytes, width, height);
    cairo_t* cr = cairo_create(pdf.surface);
    cairo_set_source_surface(cr, bitmap.surface, 0, 0);
    cairo_paint(cr);
    cairo_show_page(cr);
    const cairo_status_t drawStatus = cairo_status(cr);
    cairo_destroy(cr);
    // Finishing writes the remaining objects and the trailer; `bytes` is not a complete PDF before
    // this.
    cairo_surface_finish(pdf.surface);
    const cairo_status_t status = cairo_surface_status(pdf.surface);
    if (drawStatus != CAIRO_STATUS_SUCCESS || status != CAIRO_STATUS_SUCCESS || bytes.isEmpty()) {
        error = std::string("cairo: ") + cairo_status_to_string(status != CAIRO_STATUS_SUCCESS ? status : drawStatus);
        return std::nullopt;
    }
    return bytes;
}

// False only when the last startxref gives an offset at or past the end of the file. The last one
// counts, because incremental updates append newer ones.
bool hasReachableCrossReference(const QByteArray& tail, qint64 fileSize) {
    const qsizetype keyword = tail.lastIndexOf("startxref");
    if (keyword < 0) return true;  // none: poppler rebuilds the table by scanning, which is fine
    qsizetype at = keyword + qsizetype(std::strlen("startxref"));
    while (at < tail.size() && std::isspace(static_cast<unsigned char>(tail[at]))) ++at;
    if (at == tail.size() || !std::isdigit(static_cast<unsigned char>(tail[at]))) return true;
    qint64 offset = 0;
    for (; at < tail.size() && std::isdigit(static_cast<unsigned char>(tail[at])); ++at) {
        offset = offset * 10 + (tail[at] - '0');
        // For "startxref 5000" in a 4000-byte file the offset grows 5, 50, 500, 5000 and fails
        // here. Stopping at once also keeps a long run of digits from overflowing.
        if (offset >= fileSize) return false;
    }
    return true;
}

} // namespace imageio::detail
