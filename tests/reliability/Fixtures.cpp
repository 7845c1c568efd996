/*
 * Makes the image files that tests feed to the converter and inspects files afterwards, with
 * libvips for pixels and encoding and zlib for PNG compression and checksums. The writers chain
 * lazy libvips operations, usually starting from noise, and end in save, which runs the chain. Two
 * builders assemble PNG and WebP bytes by hand instead, so that the declared size can be far
 * larger than the data. A failing libvips step throws through failVips, while the pixel queries
 * report an unreadable file by their return value.
 */
#include "Fixtures.h"

#include <vips/vips.h>
#include <zlib.h>

#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>

namespace fixtures {
namespace {

void startVips() {
    // If the start throws, the flag stays unset and the next call tries again.
    static std::once_flag once;
    std::call_once(once, [] {
        if (VIPS_INIT("reliability_tests") != 0)
            throw std::runtime_error("libvips did not start");
    });
}

// Owns one VipsImage reference.
struct Image {
    // Operations store their result through this pointer's address, so an Image takes one result
    // only: a second would overwrite the first reference without releasing it.
    VipsImage* image = nullptr;
    Image() = default;
    explicit Image(VipsImage* image) : image(image) {}
    Image(Image&& other) noexcept : image(other.image) { other.image = nullptr; }
    // The swap leaves the old reference in other, whose destructor releases it.
    Image& operator=(Image&& other) noexcept {
        std::swap(image, other.image);
        return *this;
    }
    ~Image() {
        if (image)
            g_object_unref(image);
    }
};

// Copies the text before clearing the buffer, which libvips shares between operations; left there,
// it would turn up in the message of a later failure.
[[noreturn]] void failVips(const std::string& step) {
    const std::string message = step + ": " + vips_error_buffer();
    vips_error_clear();
    throw std::runtime_error(message);
}

// The cast clips the Gaussian values to 0..255. All bands are copies of one, so colour output
// looks grey, and bands must be 1 to 4, the length of copies. Returning only the last image is
// enough, since each libvips operation keeps its own references to its inputs.
Image noise(int width, int height, int bands) {
    startVips();
    Image grey, bytes;
    if (vips_gaussnoise(&grey.image, width, height, "mean", 128.0, "sigma", 50.0, nullptr) ||
        vips_cast_uchar(grey.image, &bytes.image, nullptr))
        failVips("noise");
    Image joined;
    VipsImage* copies[4] = {bytes.image, bytes.image, bytes.image, bytes.image};
    if (vips_bandjoin(copies, &joined.image, bands, nullptr))
        failVips("bandjoin");
    Image tagged;
    if (vips_copy(joined.image, &tagged.image, "interpretation",
                  bands >= 3 ? VIPS_INTERPRETATION_sRGB : VIPS_INTERPRETATION_B_W, nullptr))
        failVips("copy");
    return tagged;
}

// The path's suffix picks the format and options follow it in brackets, as in
// "photo.png[bitdepth=16]". Pixels are computed here, so a failure in an earlier step can surface
// as a save error.
void save(const Image& image, const std::filesystem::path& path, const std::string& options = "") {
    if (vips_image_write_to_file(image.image, (path.string() + options).c_str(), nullptr))
        failVips("save " + path.string());
}

// Most significant byte first, as PNG stores integers: 300 becomes 00 00 01 2C.
void appendBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xff));
}

// The length counts the data alone but the CRC covers type and data, which is why those two are
// joined first. The type must have four characters.
void appendChunk(std::string& png, const char* type, const std::string& data) {
    appendBigEndian(png, static_cast<std::uint32_t>(data.size()));
    const std::string typeAndData = std::string(type, 4) + data;
    png += typeAndData;
    appendBigEndian(png, static_cast<std::uint32_t>(
                             crc32(0, reinterpret_cast<const Bytef*>(typeAndData.data()),
                                   static_cast<uInt>(typeAndData.size()))));
}

} // namespace

void writeImage(const std::filesystem::path& path, int width, int height, int bands, const std::string& options) {
    save(noise(width, height, bands), path, options);
}

void writeSmoothImage(const std::filesystem::path& path, int width, int height) {
    startVips();
    Image xy, wrapped, x, y, joined, bytes;
    // Band 0 holds the column and band 1 the row. The remainder comes before the cast because the
    // cast clips: column 300 becomes 44, where clipping would leave everything past 255 flat.
    if (vips_xyz(&xy.image, width, height, nullptr) || vips_remainder_const1(xy.image, &wrapped.image, 256, nullptr) ||
        vips_extract_band(wrapped.image, &x.image, 0, nullptr) || vips_extract_band(wrapped.image, &y.image, 1, nullptr))
        failVips("gradient");
    VipsImage* bands[3] = {x.image, y.image, x.image};
    if (vips_bandjoin(bands, &joined.image, 3, nullptr) || vips_cast_uchar(joined.image, &bytes.image, nullptr))
        failVips("gradient bands");
    Image tagged;
    if (vips_copy(bytes.image, &tagged.image, "interpretation", VIPS_INTERPRETATION_sRGB, nullptr))
        failVips("copy");
    save(tagged, path);
}

void writePNG16WithAlpha(const std::filesystem::path& path, int width, int height) {
    Image rgba = noise(width, height, 4);
    Image wide, tagged;
    // The shift moves 8-bit values up to the 16-bit range, so 128 becomes 32768; without it the
    // picture would be almost black.
    if (vips_cast_ushort(rgba.image, &wide.image, "shift", TRUE, nullptr) ||
        vips_copy(wide.image, &tagged.image, "interpretation", VIPS_INTERPRETATION_RGB16, nullptr))
        failVips("16-bit");
    save(tagged, path, "[bitdepth=16]");
}

void writeCMYKJPEG(const std::filesystem::path& path, int width, int height, bool withProfile) {
    Image rgb = noise(width, height, 3);
    Image cmyk;
    // "cmyk" names a profile built into libvips. Stripping on save leaves CMYK pixels with no
    // profile to interpret them.
    if (vips_icc_export(rgb.image, &cmyk.image, "output_profile", "cmyk", nullptr))
        failVips("CMYK");
    save(cmyk, path, withProfile ? "[Q=90]" : "[Q=90,strip]");
}

// The frames are stacked in one tall strip and page-height tells the saver where to cut: 4 frames
// of 50 rows make a strip 200 high. The copy gives the metadata an image of its own to be set on.
void writeAnimatedGIF(const std::filesystem::path& path, int width, int height, int frames) {
    Image strip = noise(width, height * frames, 3);
    Image paged;
    if (vips_copy(strip.image, &paged.image, nullptr))
        failVips("copy");
    vips_image_set_int(paged.image, "page-height", height);
    save(paged, path);
}

// The size goes into the header only, so a huge image costs few bytes. At width 100 a row takes
// 401 bytes, filter byte included, and the 4096 zeros hold 10 whole rows.
std::string pngDeclaringSize(std::uint32_t width, std::uint32_t height) {
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    appendBigEndian(header, width);
    appendBigEndian(header, height);
    // The explicit length keeps the zero bytes; without it the string would end after two.
    header += std::string("\x08\x06\x00\x00\x00", 5); // 8 bits, RGBA, deflate, no filter, no interlace
    appendChunk(png, "IHDR", header);

    // A few rows of zeros: the stream is valid, the image simply ends early.
    const std::string rows(4096, '\0');
    // compressBound gives the worst case; compress then sets packedSize to the real length, to
    // which the buffer is cut.
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    std::string packed(packedSize, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(rows.data()),
             static_cast<uLong>(rows.size()));
    packed.resize(packedSize);
    appendChunk(png, "IDAT", packed);
    appendChunk(png, "IEND", "");
    return png;
}

namespace {

// Writes the lowest bytes of value, low byte first: 99 in 3 bytes is 63 00 00. Higher bits that do
// not fit are dropped.
void appendLittleEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int index = 0; index < bytes; ++index)
        out += static_cast<char>((value >> (8 * index)) & 0xff);
}

// A RIFF chunk: tag, little-endian length, data, padded to an even length.
std::string riffChunk(const char* tag, const std::string& data) {
    std::string chunk = tag;
    appendLittleEndian(chunk, static_cast<std::uint32_t>(data.size()), 4);
    chunk += data;
    // The padding is not counted in the length: 5 bytes of data give a length of 5 and a chunk of
    // 14 bytes.
    if (data.size() % 2 != 0)
        chunk += '\0';
    return chunk;
}

} // namespace

// The canvas size stands in the VP8X chunk alone, while each frame is the same single pixel. Width
// and height are stored minus one in 3 bytes, so they must lie between 1 and 2^24; 0 would wrap to
// the largest size.
std::string animatedWebPDeclaringCanvas(std::uint32_t width, std::uint32_t height, int frames) {
    // One lossless 1 x 1 pixel from libwebp (through libvips): its "VP8L" chunk is the
    // data of every frame.
    Image pixel = noise(1, 1, 3);
    void* buffer = nullptr;
    size_t length = 0;
    if (vips_image_write_to_buffer(pixel.image, ".webp[lossless,strip]", &buffer, &length, nullptr))
        failVips("webp of one pixel");
    const std::string still(static_cast<const char*>(buffer), length);
    g_free(buffer);
    const std::size_t lossless = still.find("VP8L");
    // The tag and its length take 8 bytes, which must exist before the length is read.
    if (lossless == std::string::npos || lossless + 8 > still.size())
        throw std::runtime_error("libwebp wrote no lossless chunk");
    // Going through unsigned char avoids sign extension, which would turn 0x90 into 0xFFFFFF90 and
    // spoil the combined length.
    const auto byte = [&](std::size_t at) { return std::uint32_t(static_cast<unsigned char>(still[at])); };
    const std::uint32_t chunkLength =
        byte(lossless + 4) | byte(lossless + 5) << 8 | byte(lossless + 6) << 16 | byte(lossless + 7) << 24;
    // Keeps tag, length and padding, so it is a finished chunk that needs no riffChunk: a length
    // of 15 takes 8 + 15 + 1 = 24 bytes.
    const std::string frameData = still.substr(lossless, 8 + chunkLength + (chunkLength % 2));

    std::string extended;
    appendLittleEndian(extended, 0x02, 4); // animation; no alpha, profile or metadata
    appendLittleEndian(extended, width - 1, 3);
    appendLittleEndian(extended, height - 1, 3);
    std::string animation;
    appendLittleEndian(animation, 0, 4); // background
    appendLittleEndian(animation, 0, 2); // loop for ever
    std::string body = "WEBP" + riffChunk("VP8X", extended) + riffChunk("ANIM", animation);
    for (int frame = 0; frame < frames; ++frame) {
        std::string header;
        appendLittleEndian(header, 0, 3);   // x / 2
        appendLittleEndian(header, 0, 3);   // y / 2
        appendLittleEndian(header, 0, 3);   // width - 1
        appendLittleEndian(header, 0, 3);   // height - 1
        appendLittleEndian(header, 100, 3); // duration in ms
        header += '\0';                    // blend, no dispose
        body += riffChunk("ANMF", header + frameData);
    }
    std::string file = "RIFF";
    // The RIFF length counts from "WEBP" on, without the 8 bytes before it.
    appendLittleEndian(file, static_cast<std::uint32_t>(body.size()), 4);
    return file + body;
}

// The cut rounds down: half of 1001 bytes is 500. The fraction must not be negative.
std::string truncated(const std::filesystem::path& path, double fraction) {
    const std::string bytes = readBytes(path);
    return bytes.substr(0, static_cast<std::size_t>(static_cast<double>(bytes.size()) * fraction));
}

void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
    if (!file)
        throw std::runtime_error("cannot write " + path.string());
}

std::string readBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + path.string());
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// Opening reads the header without decoding all pixels, so a file cut short later on can still
// report its size.
PixelSize pixelSizeOf(const std::filesystem::path& path) {
    startVips();
    Image image(vips_image_new_from_file(path.c_str(), nullptr));
    if (!image.image) {
        vips_error_clear();
        return {};
    }
    return {vips_image_get_width(image.image), vips_image_get_height(image.image)};
}

int bandsOf(const std::filesystem::path& path) {
    startVips();
    Image image(vips_image_new_from_file(path.c_str(), nullptr));
    if (!image.image) {
        vips_error_clear();
        return 0;
    }
    return vips_image_get_bands(image.image);
}

// Opening alone proves little, so the average, itself unused, forces every pixel to be decoded.
// Failing on warnings makes truncated data an error where libvips would otherwise fill in the
// rest.
bool decodesCompletely(const std::filesystem::path& path) {
    startVips();
    Image image(vips_image_new_from_file(path.c_str(), "fail_on", VIPS_FAIL_ON_WARNING, nullptr));
    double average = 0;
    const bool decoded = image.image && vips_avg(image.image, &average, nullptr) == 0;
    vips_error_clear();
    return decoded;
}

} // namespace fixtures
