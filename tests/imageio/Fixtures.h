#pragma once

// Fixture images made in the test with libvips and exiv2, in a temporary folder.

#include <QByteArray>

#include <vips/vips.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

namespace fixtures {

struct Unref {
    void operator()(VipsImage* image) const {
        if (image) g_object_unref(image);
    }
};
using Image = std::unique_ptr<VipsImage, Unref>;

// A per-test temporary folder, removed afterwards.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// A width x height sRGB image whose left half is red and right half is blue, with a
// green square in the top-left corner (so orientation can be told from the pixels).
Image markedImage(int width, int height);
// An 8-bit sRGB image of one colour.
Image flatImage(int width, int height, double r, double g, double b);
// Adds an alpha band: opaque in the middle, transparent at the edges (`border` pixels).
Image withTransparentBorder(VipsImage* image, int border);
// A 16-bit RGB image with a smooth gradient.
Image sixteenBitGradient(int width, int height);

void save(VipsImage* image, const std::filesystem::path& path, const char* options = "");
// Every libvips module the service may load, for fixtures made with libvips directly.
void loadVipsModules();
QByteArray readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const QByteArray& bytes);

// Edits the EXIF of a file in place with exiv2.
void editExif(const std::filesystem::path& path, const std::function<void(Exiv2::ExifData&)>& edit);
Exiv2::ExifData readExif(const QByteArray& bytes);

// The average colour (0-255 per band, first three bands) of a region of an image file
// or buffer, decoded by libvips itself (with the orientation NOT applied).
struct Colour {
    double r = 0, g = 0, b = 0;
};
Colour averageColour(VipsImage* image, int left, int top, int width, int height);
Image load(const QByteArray& bytes);

} // namespace fixtures
