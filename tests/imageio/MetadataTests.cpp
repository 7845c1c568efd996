// Metadata: what the properties expose, and what an output keeps or loses.

#include "Fixtures.h"

#include "platform/imageio/ImageIO.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace imageio;
using fixtures::TemporaryFolder;

namespace {

// The keys an output loses when metadata is not kept. The EXIF dictionary is left out because it
// goes only when there is no size limit, which strippedOptions decides. The resolution is listed
// apart from the TIFF dictionary because the properties show it in both places.
const std::vector<QString>& strippedKeys() {
    static const std::vector<QString> keys = {
        kImagePropertyGPSDictionary,         kImagePropertyMakerAppleDictionary,
        kImagePropertyMakerCanonDictionary,  kImagePropertyMakerFujiDictionary,
        kImagePropertyMakerMinoltaDictionary, kImagePropertyMakerNikonDictionary,
        kImagePropertyMakerOlympusDictionary, kImagePropertyMakerPentaxDictionary,
        kImagePropertyExifMakerNote,         kImagePropertyTIFFDictionary,
        kImagePropertyTIFFResolutionUnit,    kImagePropertyTIFFXResolution,
        kImagePropertyTIFFYResolution,
    };
    return keys;
}

// A photo as a camera writes it: EXIF, GPS, TIFF entries with a resolution, and a
// Canon maker note.
std::filesystem::path cameraPhoto(const TemporaryFolder& folder, const std::string& name = "camera.jpg") {
    auto image = fixtures::markedImage(120, 80);
    const auto path = folder / name;
    fixtures::save(image.get(), path);
    fixtures::editExif(path, [](Exiv2::ExifData& exif) {
        // Drops whatever was written on saving, so the photo holds just the entries set below.
        exif.clear();
        // exiv2 tells the maker note's format from the Make entry, so the Canon entries further
        // down depend on this value.
        exif["Exif.Image.Make"] = "Canon";
        exif["Exif.Image.Model"] = "Canon EOS 5D Mark III";
        exif["Exif.Image.Artist"] = "A. Photographer";
        exif["Exif.Image.XResolution"] = Exiv2::Rational(300, 1);
        exif["Exif.Image.YResolution"] = Exiv2::Rational(300, 1);
        // Unit 2 means inches, which makes the resolution 300 dots per inch.
        exif["Exif.Image.ResolutionUnit"] = uint16_t(2);
        exif["Exif.Photo.DateTimeOriginal"] = "2023:05:01 10:20:30";
        exif["Exif.Photo.ExposureTime"] = Exiv2::Rational(1, 250);
        exif["Exif.Photo.PixelXDimension"] = uint32_t(120);
        exif["Exif.Photo.PixelYDimension"] = uint32_t(80);
        exif["Exif.GPSInfo.GPSVersionID"] = "2 2 0 0";
        exif["Exif.GPSInfo.GPSLatitudeRef"] = "N";
        // Degrees, minutes and seconds as fractions: 2940/100 is 29.4 seconds, giving 48 degrees
        // 51 minutes 29.4 seconds north.
        exif["Exif.GPSInfo.GPSLatitude"] = "48/1 51/1 2940/100";
        exif["Exif.GPSInfo.GPSLongitudeRef"] = "E";
        exif["Exif.GPSInfo.GPSLongitude"] = "2/1 17/1 4020/100";
        exif["Exif.Canon.OwnerName"] = "Owner of the camera";
        exif["Exif.Canon.FirmwareVersion"] = "Firmware Version 1.2.3";
    });
    return path;
}

// Converts image 0 in memory. An unwritable type gives empty bytes without a recorded failure,
// while a failing finalize is recorded and the buffer is returned as it stands.
QByteArray convert(const ImageSource& source, const std::string& type, const Properties& options) {
    QByteArray buffer;
    auto destination = ImageDestination::createWithData(&buffer, type, 1);
    if (!destination) return {};
    destination->addImageFromSource(source, 0, options);
    if (!destination->finalize()) ADD_FAILURE() << destination->errorDescription();
    return buffer;
}

// The options the engine builds when metadata is not kept.
Properties strippedOptions(std::optional<double> maxPixelSize) {
    // With a size limit the EXIF dictionary is not mentioned and so is carried over; without one
    // it is nulled like the rest.
    Properties options;
    if (maxPixelSize)
        options.insert(kImageDestinationImageMaxPixelSize, *maxPixelSize);
    else
        options.insert(kImagePropertyExifDictionary, nullValue());
    // The null has to be given explicitly: a key that is merely absent from the options keeps its
    // entries from the source.
    for (const QString& key : strippedKeys()) options.insert(key, nullValue());
    return options;
}

// True when the group has an entry of its own (the pointers exiv2 writes to reach
// the sub-directories do not count).
bool hasGroup(const Exiv2::ExifData& exif, const std::string& group) {
    // An output with only Exif.Photo entries still holds Exif.Image.ExifTag, which leads to them.
    // Without the exception it would seem to have an Image group of its own.
    for (const auto& datum : exif)
        if (datum.groupName() == group && datum.tagName() != "ExifTag" && datum.tagName() != "GPSTag") return true;
    return false;
}

// A maker note shows up either decoded, as entries in a group such as Canon, or raw as
// Exif.Photo.MakerNote, so both forms count.
bool hasMakerNote(const Exiv2::ExifData& exif) {
    for (const auto& datum : exif)
        if (Exiv2::ExifTags::isMakerGroup(datum.groupName()) || datum.key() == "Exif.Photo.MakerNote") return true;
    return false;
}

// The header's properties give size and orientation without the metadata; the full
// properties, read once however many threads ask at the same moment, add the
// dictionaries and agree with the header on everything else.
TEST(Metadata, HeaderPropertiesLeaveOutTheDictionariesAndAgreeWithTheFullOnes) {
    TemporaryFolder folder;
    const auto path = cameraPhoto(folder);
    // 6 differs from the 1 reported for an image with nothing to turn, so the check below shows
    // that the tag was really read.
    fixtures::editExif(path, [](Exiv2::ExifData& exif) { exif["Exif.Image.Orientation"] = uint16_t(6); });
    auto source = ImageSource::createWithURL(path);
    ASSERT_TRUE(source);

    const Properties header = *source->copyHeaderPropertiesAtIndex(0);
    // The size is the stored one, 120 x 80, not swapped for the quarter turn that orientation 6
    // asks for.
    EXPECT_EQ(header.value(kImagePropertyPixelWidth).toLongLong(), 120);
    EXPECT_EQ(header.value(kImagePropertyPixelHeight).toLongLong(), 80);
    EXPECT_EQ(header.value(kImagePropertyOrientation).toLongLong(), 6);
    EXPECT_FALSE(header.contains(kImagePropertyExifDictionary));
    EXPECT_FALSE(header.contains(kImagePropertyGPSDictionary));

    // The vector has its full size before the threads start, so no element moves, and each thread
    // writes only to its own.
    std::vector<Properties> seen(8);
    std::vector<std::thread> threads;
    for (auto& properties : seen)
        threads.emplace_back([&] { properties = *source->copyPropertiesAtIndex(0); });
    for (auto& thread : threads) thread.join();
    // Whichever thread got there first, all eight have to see the same complete result.
    for (const Properties& properties : seen) EXPECT_EQ(properties, seen.front());
    const Properties& full = seen.front();
    EXPECT_EQ(full.value(kImagePropertyGPSDictionary).toMap().value("GPSLatitudeRef").toString(), "N");
    // The comparison goes one way: each header entry has to be in the full properties with the
    // same value, while these may hold more.
    for (auto entry = header.cbegin(); entry != header.cend(); ++entry)
        EXPECT_EQ(full.value(entry.key()), entry.value()) << entry.key().toStdString();
}

TEST(Metadata, PropertiesExposeTheGroupsTheEngineStrips) {
    TemporaryFolder folder;
    auto source = ImageSource::createWithURL(cameraPhoto(folder));
    ASSERT_TRUE(source);
    const Properties properties = *source->copyPropertiesAtIndex(0);

    const QVariantMap exif = properties.value(kImagePropertyExifDictionary).toMap();
    EXPECT_EQ(exif.value("DateTimeOriginal").toString(), "2023:05:01 10:20:30");
    // Fractions come out as floating point numbers: 1/250 is 0.004.
    EXPECT_DOUBLE_EQ(exif.value("ExposureTime").toDouble(), 1.0 / 250);

    const QVariantMap gps = properties.value(kImagePropertyGPSDictionary).toMap();
    EXPECT_EQ(gps.value("GPSLatitudeRef").toString(), "N");
    const QVariantList latitude = gps.value("GPSLatitude").toList();
    ASSERT_EQ(latitude.size(), 3);
    EXPECT_DOUBLE_EQ(latitude[0].toDouble(), 48.0);
    // The seconds of the latitude: 2940 / 100 = 29.4.
    EXPECT_DOUBLE_EQ(latitude[2].toDouble(), 29.4);

    const QVariantMap tiff = properties.value(kImagePropertyTIFFDictionary).toMap();
    EXPECT_EQ(tiff.value("Make").toString(), "Canon");
    EXPECT_EQ(tiff.value("Artist").toString(), "A. Photographer");
    EXPECT_DOUBLE_EQ(tiff.value("XResolution").toDouble(), 300.0);
    // The resolution is also a property of its own beside the TIFF dictionary, so stripping has to
    // deal with both.
    EXPECT_DOUBLE_EQ(properties.value(kImagePropertyTIFFXResolution).toDouble(), 300.0);
    EXPECT_EQ(properties.value(kImagePropertyTIFFResolutionUnit).toLongLong(), 2);

    const QVariantMap canon = properties.value(kImagePropertyMakerCanonDictionary).toMap();
    // Keys in this dictionary carry the group name in front, as in "Canon.OwnerName".
    EXPECT_EQ(canon.value("Canon.OwnerName").toString(), "Owner of the camera");
}

TEST(Metadata, StrippedWithoutSizeLimitHasNoneOfTheKeysNorExif) {
    TemporaryFolder folder;
    auto source = ImageSource::createWithURL(cameraPhoto(folder));
    ASSERT_TRUE(source);
    // No size limit, so the EXIF dictionary is nulled along with the other keys.
    const QByteArray output = convert(*source, "public.jpeg", strippedOptions(std::nullopt));
    // exiv2 looks at the output directly first, so an entry that the properties merely failed to
    // show would still be caught.
    EXPECT_TRUE(fixtures::readExif(output).empty());
    auto back = ImageSource::createWithData(output);
    ASSERT_TRUE(back);
    const Properties properties = *back->copyPropertiesAtIndex(0);
    EXPECT_FALSE(properties.contains(kImagePropertyExifDictionary));
    for (const QString& key : strippedKeys()) EXPECT_FALSE(properties.contains(key)) << key.toStdString();
}

// The limit of 60 halves the 120 x 80 photo to 60 x 40, and with a limit given the options leave
// the EXIF dictionary alone.
TEST(Metadata, StrippedWithSizeLimitKeepsExifOnly) {
    TemporaryFolder folder;
    auto source = ImageSource::createWithURL(cameraPhoto(folder));
    ASSERT_TRUE(source);
    const QByteArray output = convert(*source, "public.jpeg", strippedOptions(60.0));
    const Exiv2::ExifData exif = fixtures::readExif(output);
    EXPECT_FALSE(hasGroup(exif, "GPSInfo"));
    // The pointer to the EXIF entries may remain, as hasGroup does not count it.
    EXPECT_FALSE(hasGroup(exif, "Image"));
    EXPECT_FALSE(hasMakerNote(exif));
    auto back = ImageSource::createWithData(output);
    ASSERT_TRUE(back);
    const Properties properties = *back->copyPropertiesAtIndex(0);
    for (const QString& key : strippedKeys()) EXPECT_FALSE(properties.contains(key)) << key.toStdString();
    const QVariantMap exifDictionary = properties.value(kImagePropertyExifDictionary).toMap();
    EXPECT_EQ(exifDictionary.value("DateTimeOriginal").toString(), "2023:05:01 10:20:30");
    // The recorded pixel size follows the output.
    EXPECT_EQ(exifDictionary.value("PixelXDimension").toLongLong(), 60);
    EXPECT_EQ(exifDictionary.value("PixelYDimension").toLongLong(), 40);
}

TEST(Metadata, KeptCarriesEverythingAndTheOptionsWin) {
    TemporaryFolder folder;
    auto source = ImageSource::createWithURL(cameraPhoto(folder));
    ASSERT_TRUE(source);
    // The engine passes every source property, its own options winning.
    Properties options = *source->copyPropertiesAtIndex(0);
    options.insert(kImageDestinationLossyCompressionQuality, 0.9);
    // value() returns a copy, so the changed dictionary has to be put back into the options to
    // have an effect.
    QVariantMap tiff = options.value(kImagePropertyTIFFDictionary).toMap();
    tiff.insert("Artist", QStringLiteral("Someone Else"));
    options.insert(kImagePropertyTIFFDictionary, tiff);
    // Each type stores metadata in its own way, so each is checked for GPS, TIFF, EXIF and maker
    // note entries, and for the replaced artist.
    for (const char* type : {"public.jpeg", "public.png", "public.tiff", "public.heic", "public.jpeg-2000", "public.jxl"}) {
        const QByteArray output = convert(*source, type, options);
        auto back = ImageSource::createWithData(output);
        ASSERT_TRUE(back) << type;
        const Properties properties = *back->copyPropertiesAtIndex(0);
        EXPECT_EQ(properties.value(kImagePropertyGPSDictionary).toMap().value("GPSLatitudeRef").toString(), "N") << type;
        EXPECT_EQ(properties.value(kImagePropertyTIFFDictionary).toMap().value("Make").toString(), "Canon") << type;
        EXPECT_EQ(properties.value(kImagePropertyTIFFDictionary).toMap().value("Artist").toString(), "Someone Else")
            << type;
        EXPECT_EQ(properties.value(kImagePropertyExifDictionary).toMap().value("DateTimeOriginal").toString(),
                  "2023:05:01 10:20:30")
            << type;
        EXPECT_EQ(properties.value(kImagePropertyMakerCanonDictionary).toMap().value("Canon.OwnerName").toString(),
                  "Owner of the camera")
            << type;
    }
}

TEST(Metadata, QualityFromTheOptionsIsUsed) {
    TemporaryFolder folder;
    auto source = ImageSource::createWithURL(cameraPhoto(folder));
    ASSERT_TRUE(source);
    // Both sets start from the same properties, so only the quality can make the sizes differ.
    Properties low = *source->copyPropertiesAtIndex(0), high = low;
    low.insert(kImageDestinationLossyCompressionQuality, 0.1);
    high.insert(kImageDestinationLossyCompressionQuality, 1.0);
    EXPECT_LT(convert(*source, "public.jpeg", low).size(), convert(*source, "public.jpeg", high).size());
}

TEST(Metadata, NullingOneEntryOfADictionaryRemovesOnlyIt) {
    TemporaryFolder folder;
    auto source = ImageSource::createWithURL(cameraPhoto(folder));
    ASSERT_TRUE(source);
    Properties options;
    QVariantMap gps = source->copyPropertiesAtIndex(0)->value(kImagePropertyGPSDictionary).toMap();
    // Two ways to drop an entry: the latitude is set to null and the longitude is left out of the
    // dictionary. Both have to be gone from the output, while the latitude reference, still in the
    // dictionary, stays.
    gps.insert("GPSLatitude", nullValue());
    gps.remove("GPSLongitude");
    options.insert(kImagePropertyGPSDictionary, gps);
    const Exiv2::ExifData exif = fixtures::readExif(convert(*source, "public.jpeg", options));
    EXPECT_EQ(exif.findKey(Exiv2::ExifKey("Exif.GPSInfo.GPSLatitude")), exif.end());
    EXPECT_EQ(exif.findKey(Exiv2::ExifKey("Exif.GPSInfo.GPSLongitude")), exif.end());
    EXPECT_NE(exif.findKey(Exiv2::ExifKey("Exif.GPSInfo.GPSLatitudeRef")), exif.end());
    // The options do not mention the TIFF dictionary, so its entries are carried over from the
    // source.
    EXPECT_NE(exif.findKey(Exiv2::ExifKey("Exif.Image.Make")), exif.end());
}

TEST(Metadata, StrippingAlsoReachesTheSameEntriesInXMP) {
    TemporaryFolder folder;
    const auto path = cameraPhoto(folder);
    {
        // The inner block lets go of the exiv2 image before the source opens the same file.
        auto image = Exiv2::ImageFactory::open(path.string());
        image->readMetadata();
        Exiv2::XmpData xmp;
        // XMP writes the position as degrees and decimal minutes: 29.4 seconds are 0.49 minutes,
        // so this is the latitude already in the EXIF block.
        xmp["Xmp.exif.GPSLatitude"] = "48,51.49N";
        xmp["Xmp.tiff.Make"] = "Canon";
        // No key in strippedKeys names the serial number, yet it is expected to go as well. The
        // title below describes the picture and has to stay.
        xmp["Xmp.aux.SerialNumber"] = "123456";
        xmp["Xmp.dc.title"] = "lang=x-default A title";
        image->setXmpData(xmp);
        image->writeMetadata();
    }
    auto source = ImageSource::createWithURL(path);
    ASSERT_TRUE(source);
    const QByteArray output = convert(*source, "public.jpeg", strippedOptions(60.0));
    // The image reads straight from the bytes of output, which therefore has to stay alive as long
    // as it does.
    auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(output.constData()), output.size());
    image->readMetadata();
    const Exiv2::XmpData& xmp = image->xmpData();
    EXPECT_EQ(xmp.findKey(Exiv2::XmpKey("Xmp.exif.GPSLatitude")), xmp.end());
    EXPECT_EQ(xmp.findKey(Exiv2::XmpKey("Xmp.tiff.Make")), xmp.end());
    EXPECT_EQ(xmp.findKey(Exiv2::XmpKey("Xmp.aux.SerialNumber")), xmp.end());
    EXPECT_NE(xmp.findKey(Exiv2::XmpKey("Xmp.dc.title")), xmp.end());
}

TEST(Metadata, WithoutOptionsEverythingIsCarriedOver) {
    TemporaryFolder folder;
    auto source = ImageSource::createWithURL(cameraPhoto(folder));
    ASSERT_TRUE(source);
    // Empty options ask for no change, so this is the counterpart of the stripping tests: the same
    // groups are expected to be present here.
    const Exiv2::ExifData exif = fixtures::readExif(convert(*source, "public.jpeg", {}));
    EXPECT_TRUE(hasGroup(exif, "GPSInfo"));
    EXPECT_TRUE(hasMakerNote(exif));
    EXPECT_EQ(exif.findKey(Exiv2::ExifKey("Exif.Image.Artist"))->toString(), "A. Photographer");
}

} // namespace
