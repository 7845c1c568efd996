// HEIF records rotation in its own boxes (irot/imir), and phones often repeat it in
// EXIF: the photo must come out upright, turned once.

#include "Fixtures.h"

#include "platform/imageio/ImageIO.h"

#include <gtest/gtest.h>

#include <libheif/heif.h>

#include <cstring>

using namespace imageio;
using fixtures::TemporaryFolder;

namespace {

// libheif hands over the encoded file through this callback. Each call appends its chunk to the
// QByteArray behind userdata, and returning heif_error_Ok lets the write go on.
heif_error appendBytes(heif_context*, const void* data, size_t size, void* userdata) {
    static_cast<QByteArray*>(userdata)->append(static_cast<const char*>(data), qsizetype(size));
    return {heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

// The marked 400 x 300 image stored with an irot box turning it 90 degrees clockwise
// and an EXIF block that says orientation 6 as well.
QByteArray rotatedHEIC() {
    auto image = fixtures::markedImage(400, 300);
    size_t size = 0;
    auto* pixels = static_cast<unsigned char*>(vips_image_write_to_memory(image.get(), &size));
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder);
    heif_encoder_set_lossy_quality(encoder, 90);
    heif_image* picture = nullptr;
    heif_image_create(400, 300, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &picture);
    heif_image_add_plane(picture, heif_channel_interleaved, 400, 300, 8);
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(picture, heif_channel_interleaved, &stride);
    // Rows are copied one by one because the two buffers may space them differently: a packed
    // source row takes 400 * 3 = 1200 bytes, while plane rows start stride bytes apart.
    for (int y = 0; y < 300; ++y) std::memcpy(plane + y * stride, pixels + y * 400 * 3, 400 * 3);
    // The caller owns the buffer vips_image_write_to_memory returned, and its pixels are in the
    // plane by now.
    g_free(pixels);
    heif_encoding_options* options = heif_encoding_options_alloc();
    // This only records the turn. The stored pixels stay 400 x 300, so the upright picture is 300
    // x 400.
    options->image_orientation = heif_orientation_rotate_90_cw;
    heif_image_handle* handle = nullptr;
    heif_context_encode_image(context, picture, encoder, options, &handle);

    Exiv2::ExifData exif;
    // Orientation 6 asks for the same quarter turn clockwise, so a reader obeying both records
    // would turn the picture by 180 degrees.
    exif["Exif.Image.Orientation"] = uint16_t(6);
    exif["Exif.Image.Make"] = "Phone";
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, exif);
    // The EXIF block is attached to the encoded image's handle, so it has to come after the
    // encoding and before the context is written.
    heif_context_add_exif_metadata(context, handle, blob.data(), int(blob.size()));

    QByteArray bytes;
    heif_writer writer{1, appendBytes};
    heif_context_write(context, &writer, &bytes);
    heif_image_handle_release(handle);
    heif_encoding_options_free(options);
    heif_image_release(picture);
    heif_encoder_release(encoder);
    heif_context_free(context);
    return bytes;
}

// The limits leave room for the colour drift of lossy codecs, while a clear red or blue still
// fails.
bool isGreen(const QColor& c) { return c.green() > 190 && c.red() < 70 && c.blue() < 70; }

TEST(HeifOrientation, RotationBoxesAreAppliedOnce) {
    const QByteArray heic = rotatedHEIC();
    ASSERT_FALSE(heic.isEmpty());
    auto source = ImageSource::createWithData(heic);
    ASSERT_TRUE(source);
    const Properties properties = *source->copyPropertiesAtIndex(0);
    // The decoder applies the boxes: the size is the upright one and nothing is left to turn.
    EXPECT_EQ(properties.value(kImagePropertyPixelWidth).toLongLong(), 300);
    EXPECT_EQ(properties.value(kImagePropertyPixelHeight).toLongLong(), 400);
    EXPECT_EQ(properties.value(kImagePropertyOrientation).toLongLong(), 1);

    // The limit of 200 applies to the longer side: 300 x 400 is halved to 150 x 200.
    auto thumbnail = source->createThumbnailAtIndex(0, {true, true, true, 200.0});
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->width(), 150);
    EXPECT_EQ(thumbnail->height(), 200);
    // A clockwise quarter turn moves the green square from the top left to the top right. Unturned
    // it would still be at the left, and turned twice it would be at the bottom right.
    EXPECT_TRUE(isGreen(thumbnail->pixelColor(145, 5)));

    for (const char* type : {"public.jpeg", "public.heic", "public.png"}) {
        for (bool keep : {true, false}) {
            // One run hands back the properties just read, the other only nulls the TIFF
            // dictionary, which is where an Orientation entry would be.
            Properties options = keep ? properties : Properties{{kImagePropertyTIFFDictionary, nullValue()}};
            QByteArray buffer;
            auto destination = ImageDestination::createWithData(&buffer, type, 1);
            destination->addImageFromSource(*source, 0, options);
            ASSERT_TRUE(destination->finalize()) << destination->errorDescription();
            auto back = ImageSource::createWithData(buffer);
            ASSERT_TRUE(back);
            auto shown = back->createImageAtIndex(0);
            ASSERT_TRUE(shown);
            // A second turn would make the picture 400 wide again.
            EXPECT_EQ(shown->width(), 300) << type << (keep ? ", kept" : ", stripped");
            EXPECT_TRUE(isGreen(shown->pixelColor(295, 5))) << type << (keep ? ", kept" : ", stripped");
            // The entry may be absent, but if it is there it has to be 1, or a viewer would turn
            // the upright pixels once more.
            const QVariantMap tiff = back->copyPropertiesAtIndex(0)->value(kImagePropertyTIFFDictionary).toMap();
            if (tiff.contains("Orientation")) {
                EXPECT_EQ(tiff.value("Orientation").toLongLong(), 1) << type;
            }
        }
    }
}

} // namespace
