/*
 * Makes test pictures with libvips and moves them to and from disk or memory. flatImage supplies
 * the plain areas from which markedImage and many tests compose theirs, and save, editExif and
 * readFile then turn a picture into the file or bytes under test. On the way back, load and
 * averageColour let a test judge the output by its pixels. A libvips error in checked, save,
 * averageColour or load is recorded as a test failure and its text cleared, so it cannot reappear
 * in a later message.
 */
#include "Fixtures.h"

#include "platform/imageio/ImageIO.h"
#include "platform/imageio/VipsModules.h"

#include <gtest/gtest.h>

#include <QFile>

#include <unistd.h>

#include <atomic>
#include <stdexcept>

namespace fixtures {

namespace {

// Wraps the result of a chain's last operation. The caller must already have released the
// intermediate images, as nothing is freed here.
Image checked(VipsImage* image, int result) {
    if (result != 0 || !image) {
        ADD_FAILURE() << "libvips: " << vips_error_buffer();
        vips_error_clear();
        return nullptr;
    }
    return Image(image);
}

} // namespace

TemporaryFolder::TemporaryFolder() {
    static std::atomic<int> counter{0};
    // The process id separates test programs running side by side and the counter separates
    // folders within one, as in imageio-tests-4321-0 and imageio-tests-4321-1.
    path_ = std::filesystem::temp_directory_path() /
            ("imageio-tests-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
}

TemporaryFolder::~TemporaryFolder() {
    // The error_code overload does not throw on a file system error, which would end the program
    // in a destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

Image flatImage(int width, int height, double r, double g, double b) {
    VipsImage* black = nullptr;
    VipsImage* coloured = nullptr;
    VipsImage* cast = nullptr;
    VipsImage* labelled = nullptr;
    vips_black(&black, width, height, "bands", 3, nullptr);
    // The factors are all 1, so each black pixel becomes 0 * 1 + r, and likewise for g and b. The
    // result is floating point, hence the cast back to bytes.
    const double zero[3] = {1, 1, 1};
    const double add[3] = {r, g, b};
    vips_linear(black, &coloured, zero, add, 3, nullptr);
    vips_cast(coloured, &cast, VIPS_FORMAT_UCHAR, nullptr);
    const int result = vips_copy(cast, &labelled, "interpretation", VIPS_INTERPRETATION_sRGB, nullptr);
    // Images further down the chain hold references to their inputs, so the intermediates can go
    // before any pixel is computed.
    g_object_unref(black);
    g_object_unref(coloured);
    g_object_unref(cast);
    return checked(labelled, result);
}

Image markedImage(int width, int height) {
    Image left = flatImage(width / 2, height, 255, 0, 0);
    // Taking the rest of the width keeps odd sizes exact: 401 splits into 200 and 201. The width
    // must be at least 2.
    Image right = flatImage(width - width / 2, height, 0, 0, 255);
    VipsImage* joined = nullptr;
    vips_join(left.get(), right.get(), &joined, VIPS_DIRECTION_HORIZONTAL, nullptr);
    // A 400 x 300 image gets a 75 pixel mark.
    const int square = std::max(1, std::min(width, height) / 4);
    Image green = flatImage(square, square, 0, 255, 0);
    VipsImage* marked = nullptr;
    const int result = vips_insert(joined, green.get(), &marked, 0, 0, nullptr);
    g_object_unref(joined);
    return checked(marked, result);
}

Image withTransparentBorder(VipsImage* image, int border) {
    VipsImage* inner = nullptr;
    VipsImage* alpha = nullptr;
    VipsImage* joined = nullptr;
    // The opaque part must keep a positive size, so border has to be under half of each side.
    // vips_embed fills the surroundings with 0, which makes them transparent.
    vips_black(&inner, image->Xsize - 2 * border, image->Ysize - 2 * border, nullptr);
    VipsImage* opaque = nullptr;
    vips_linear1(inner, &opaque, 1.0, 255.0, nullptr);
    vips_embed(opaque, &alpha, border, border, image->Xsize, image->Ysize, nullptr);
    VipsImage* alpha8 = nullptr;
    vips_cast(alpha, &alpha8, VIPS_FORMAT_UCHAR, nullptr);
    const int result = vips_bandjoin2(image, alpha8, &joined, nullptr);
    g_object_unref(inner);
    g_object_unref(opaque);
    g_object_unref(alpha);
    g_object_unref(alpha8);
    return checked(joined, result);
}

Image sixteenBitGradient(int width, int height) {
    VipsImage* x = nullptr;
    vips_xyz(&x, width, height, nullptr);  // two bands: x, y
    VipsImage* xs = nullptr;
    vips_extract_band(x, &xs, 0, nullptr);
    VipsImage* scaled = nullptr;
    // Spreads the columns over the full range: at width 256 each step is 257 and the last column
    // reaches 65535. The max avoids dividing by zero at width 1.
    vips_linear1(xs, &scaled, 65535.0 / std::max(1, width - 1), 0.0, nullptr);
    VipsImage* three = nullptr;
    VipsImage* bands[3] = {scaled, scaled, scaled};
    vips_bandjoin(bands, &three, 3, nullptr);
    VipsImage* cast = nullptr;
    vips_cast(three, &cast, VIPS_FORMAT_USHORT, nullptr);
    VipsImage* labelled = nullptr;
    const int result = vips_copy(cast, &labelled, "interpretation", VIPS_INTERPRETATION_RGB16, nullptr);
    for (VipsImage* i : {x, xs, scaled, three, cast}) g_object_unref(i);
    return checked(labelled, result);
}

void loadVipsModules() {
    imageio::initialize();
    imageio::detail::VipsModules::loadAll();
}

void save(VipsImage* image, const std::filesystem::path& path, const char* options) {
    // Fixtures of every type are written with libvips' own savers, some of them in
    // modules the service loads only when it needs them.
    loadVipsModules();
    // libvips reads save options from brackets after the file name, as in whole.jpg[interlace].
    const std::string name = path.string() + options;
    if (vips_image_write_to_file(image, name.c_str(), nullptr) != 0) {
        ADD_FAILURE() << "cannot write " << name << ": " << vips_error_buffer();
        vips_error_clear();
    }
}

QByteArray readFile(const std::filesystem::path& path) {
    QFile file(QString::fromStdString(path.string()));
    // A file that cannot be opened looks the same as an empty one to the caller.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

void writeFile(const std::filesystem::path& path, const QByteArray& bytes) {
    QFile file(QString::fromStdString(path.string()));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::runtime_error("cannot write fixture");
    file.write(bytes);
}

void editExif(const std::filesystem::path& path, const std::function<void(Exiv2::ExifData&)>& edit) {
    auto image = Exiv2::ImageFactory::open(path.string());
    image->readMetadata();
    // The edit works on a copy, which reaches the file only through setExifData and writeMetadata.
    Exiv2::ExifData exif = image->exifData();
    edit(exif);
    image->setExifData(exif);
    image->writeMetadata();
}

Exiv2::ExifData readExif(const QByteArray& bytes) {
    auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(bytes.constData()), bytes.size());
    image->readMetadata();
    return image->exifData();
}

Colour averageColour(VipsImage* image, int left, int top, int width, int height) {
    VipsImage* region = nullptr;
    if (vips_extract_area(image, &region, left, top, width, height, nullptr) != 0) {
        ADD_FAILURE() << vips_error_buffer();
        vips_error_clear();
        return {};
    }
    Colour colour;
    double* values[3] = {&colour.r, &colour.g, &colour.b};
    // Brings 16-bit values to the 0 to 255 scale: 65535 / 257 = 255.
    const double scale = region->BandFmt == VIPS_FORMAT_USHORT ? 257.0 : 1.0;
    for (int band = 0; band < 3 && band < region->Bands; ++band) {
        VipsImage* one = nullptr;
        vips_extract_band(region, &one, band, nullptr);
        double average = 0;
        vips_avg(one, &average, nullptr);
        *values[band] = average / scale;
        g_object_unref(one);
    }
    // Grey images, with or without alpha, report their first band for all three colours.
    if (region->Bands < 3) colour.g = colour.b = colour.r;
    g_object_unref(region);
    return colour;
}

Image load(const QByteArray& bytes) {
    VipsImage* image = vips_image_new_from_buffer(bytes.constData(), size_t(bytes.size()), "", nullptr);
    if (!image) {
        ADD_FAILURE() << "libvips cannot load the bytes: " << vips_error_buffer();
        vips_error_clear();
        return nullptr;
    }
    // Hold the pixels: the buffer is ours only for this call.
    VipsImage* memory = vips_image_copy_memory(image);
    g_object_unref(image);
    return Image(memory);
}

} // namespace fixtures
