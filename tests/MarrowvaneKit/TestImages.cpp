/*
 * Builds fixture images on disk and reads or changes what they hold. writeJPEG makes a file from
 * generated pixels and writeExif adds entries to a file that already exists, so a test calls them
 * in that order; readExif gives the entries back as text. writeBytes and readBytes move raw
 * content without interpreting it.
 */
#include "TestImages.h"

#include <exiv2/exiv2.hpp>
#include <vips/vips.h>

#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace test_images {

void writeJPEG(const std::filesystem::path& path, int width, int height, bool progressive) {
    static std::once_flag once;
    std::call_once(once, [] {
        if (VIPS_INIT("MarrowvaneKit_tests") != 0)
            throw std::runtime_error("libvips did not start");
    });
    std::vector<unsigned char> pixels(std::size_t(width) * std::size_t(height) * 3);
    std::uint32_t noise = 12345;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // The fixed seed gives the same pixels on every run, and the top five bits add 0 to 31 to
        // the column number. The sum wraps at 256: column 250 plus 31 is 281, stored as 25.
        noise = noise * 1664525u + 1013904223u;
        pixels[i] = static_cast<unsigned char>((i / 3 % std::size_t(width)) + (noise >> 27));
    }
    // libvips does not copy this buffer, so pixels has to outlive image.
    VipsImage* image =
        vips_image_new_from_memory(pixels.data(), pixels.size(), width, height, 3, VIPS_FORMAT_UCHAR);
    if (!image)
        throw std::runtime_error(vips_error_buffer());
    const int failed = vips_jpegsave(image, path.c_str(), "Q", 90, "interlace", progressive, nullptr);
    g_object_unref(image);
    if (failed)
        throw std::runtime_error(vips_error_buffer());
}

void writeExif(const std::filesystem::path& path, const std::map<std::string, std::string>& entries) {
    auto image = Exiv2::ImageFactory::open(path.string());
    // Read first, because writeMetadata stores what the object holds and would otherwise drop the
    // file's existing metadata.
    image->readMetadata();
    Exiv2::ExifData& exif = image->exifData();
    for (const auto& [key, value] : entries) {
        if (key == "Exif.Photo.MakerNote") {
            // Text assigned to a tag of undefined type is parsed as byte numbers, so raw bytes go
            // in through a DataValue.
            Exiv2::DataValue note(Exiv2::undefined);
            note.read(reinterpret_cast<const Exiv2::byte*>(value.data()), long(value.size()));
            exif[key].setValue(&note);
        } else {
            exif[key] = value;
        }
    }
    image->writeMetadata();
}

std::map<std::string, std::string> readExif(const std::filesystem::path& path) {
    auto image = Exiv2::ImageFactory::open(path.string());
    image->readMetadata();
    std::map<std::string, std::string> entries;
    // A key that occurs twice keeps its last value.
    for (const auto& datum : image->exifData())
        entries[datum.key()] = datum.toString();
    return entries;
}

void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string readBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

} // namespace test_images
