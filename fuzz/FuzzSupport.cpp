/*
 * Gives the fuzz targets one route from raw bytes to a checked preview conversion. fuzzPreview
 * starts the image library, writes the bytes to a file, picks a configuration from their length,
 * converts and then tests the result. The folder and file path are function-local statics made on
 * first use, and each input overwrites the one before, so inputs have to be handled one at a time.
 * Ordinary exceptions from the conversion are swallowed, while a broken expectation goes to fail,
 * which aborts.
 */
#include "fuzz/FuzzSupport.h"

#include "MarrowvaneKit/ImageFile.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <mutex>
#include <string>
#include <system_error>

namespace fuzz {
namespace {

std::filesystem::path makePrivateFolder() {
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    // mkdtemp replaces the X characters in place, so this must be a writable string; afterwards it
    // holds the real folder name.
    std::string pattern = (base / "marrowvane-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        fail("cannot create the folder for the input file");
    return pattern;
}

const std::filesystem::path& privateFolder() {
    static const std::filesystem::path folder = [] {
        std::filesystem::path made = makePrivateFolder();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(privateFolder(), ignored);
        });
        return made;
    }();
    return folder;
}

} // namespace

void initializeOnce() {
    static std::once_flag once;
    // The final 0 of setenv keeps a value already in the environment, so a caller can still choose
    // another thread count.
    std::call_once(once, [] {
        ::setenv("VIPS_CONCURRENCY", "1", 0);
        imageio::initialize();
    });
}

const std::filesystem::path& writeInputFile(const std::uint8_t* data, std::size_t size) {
    // No extension: the readers must recognise the content, and a type test by name
    // (isSupportedInput) is not what is being fuzzed.
    static const std::filesystem::path path = privateFolder() / "input";
    // Truncation matters because the path is reused: without it, 5 bytes written after 9 would
    // keep the last 4 of the old input.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Closing flushes the buffer, so a write that fails late, as on a full disk, shows up in the
    // test below.
    file.close();
    if (!file)
        fail("cannot write the input file");
    return path;
}

ImageConverter::Configuration configurationFor(std::size_t size) {
    static const ImageConverter::Configuration configurations[] = {
        {ResizeMode::original, PixelSize::custom(), std::nullopt, false},
        {ResizeMode::maxLongEdge, PixelSize{"50 %", PixelSize::SizeType::percentage(0.5)}, 0.8, true},
        {ResizeMode::maxWidth, PixelSize{"8px", PixelSize::SizeType::pixel(8)}, 0.3, false},
        {ResizeMode::maxShortEdge, PixelSize::custom(5), 1.0, true},
        {ResizeMode::maxHeight, PixelSize{"4K", PixelSize::SizeType::pixel(4096)}, 0.0, false},
    };
    // An input of 12 bytes takes entry 12 % 5 = 2, a maximum width of 8 pixels at quality 0.3. The
    // choice depends on length alone, so replaying an input repeats it.
    return configurations[size % std::size(configurations)];
}

void fuzzPreview(const std::uint8_t* data, std::size_t size, const uti::UTType& type) {
    initializeOnce();
    const ImageFile file(writeInputFile(data, size)); // never throws
    try {
        const ImageFile::Preview preview(file, type, configurationFor(size));
        // fail aborts instead of throwing, so the catch below cannot hide a broken promise.
        if (preview.data.isEmpty() || preview.size != preview.data.size())
            fail("a preview succeeded without output bytes");
        if (preview.dimensions.width <= 0 || preview.dimensions.height <= 0)
            fail("the output of a successful preview cannot be read back");
    } catch (const std::exception&) {
        // The engine's ordinary failure for input it cannot convert.
    }
}

void fail(const char* message) {
    std::fprintf(stderr, "fuzz finding: %s\n", message);
    std::abort();
}

} // namespace fuzz
