#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

// Fixture images written by the tests themselves: pixels through libvips, metadata
// through exiv2, so that every test states what its input holds.
namespace test_images {

// A JPEG of `width` x `height` with a busy pattern (so quality changes the size);
// progressive (libjpeg's usual ten scans) when asked.
void writeJPEG(const std::filesystem::path& path, int width, int height, bool progressive = false);

// Writes EXIF entries (exiv2 keys such as "Exif.GPSInfo.GPSLatitudeRef") into an
// existing file. Values are exiv2's text forms; "Exif.Photo.MakerNote" takes raw text.
void writeExif(const std::filesystem::path& path, const std::map<std::string, std::string>& entries);

// The exiv2 keys and text values of a file's EXIF entries.
std::map<std::string, std::string> readExif(const std::filesystem::path& path);

void writeBytes(const std::filesystem::path& path, const std::string& bytes);
std::string readBytes(const std::filesystem::path& path);

} // namespace test_images
