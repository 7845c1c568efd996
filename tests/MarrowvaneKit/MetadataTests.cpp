/*
 * Converts a small JPEG with known EXIF, XMP and IPTC entries and reads the metadata back from the
 * result. The fixture writes and verifies the source before each test; most tests then convert it
 * with the metadata flag on or off and look at what is left. Two tests examine the destination
 * options instead, where stripping shows up as null values. What survives stripping depends on
 * whether a size limit is set, so both cases appear.
 */
#include "MarrowvaneKit/ImageConverter.h"

#include "TestImages.h"
#include "TestPrinting.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <exiv2/exiv2.hpp>

namespace {

using Configuration = ImageConverter::Configuration;

// Entries of each kind the metadata choice acts on: location, maker note, the TIFF
// entries (camera, resolution) and an ordinary EXIF entry.
const std::map<std::string, std::string> fixtureEntries = {
    {"Exif.GPSInfo.GPSLatitudeRef", "N"},
    {"Exif.GPSInfo.GPSLatitude", "52/1 31/1 0/1"},
    {"Exif.Photo.MakerNote", "private maker data"},
    {"Exif.Image.Make", "Acme"},
    {"Exif.Image.Model", "Acme One"},
    {"Exif.Image.XResolution", "300/1"},
    {"Exif.Image.YResolution", "300/1"},
    {"Exif.Image.ResolutionUnit", "2"},
    {"Exif.Photo.DateTimeOriginal", "2021:06:05 04:03:02"},
};

// Searching backwards from position 0 can match only at the start of the key, which makes rfind a
// starts-with test. An empty map gives false.
bool hasPrefix(const std::map<std::string, std::string>& entries, const std::string& prefix) {
    return std::any_of(entries.begin(), entries.end(),
                       [&](const auto& entry) { return entry.first.rfind(prefix, 0) == 0; });
}

// The entries that stripping always removes: location, maker note, TIFF entries.
void expectStrippedOfTheListedKeys(const std::map<std::string, std::string>& entries) {
    // The GPS group is checked by prefix, so a GPS entry that the fixture never wrote would fail
    // here too.
    EXPECT_FALSE(hasPrefix(entries, "Exif.GPSInfo."));
    EXPECT_FALSE(entries.contains("Exif.Photo.MakerNote"));
    for (const char* key : {"Exif.Image.Make", "Exif.Image.Model", "Exif.Image.XResolution",
                            "Exif.Image.YResolution", "Exif.Image.ResolutionUnit"})
        EXPECT_FALSE(entries.contains(key)) << key;
}

class Metadata : public testing::Test {
protected:
    // Reads the entries back before any conversion. A fixture that failed to store an entry would
    // otherwise make the stripping tests pass for the wrong reason; the fatal assertion here keeps
    // the test body from running.
    void SetUp() override {
        test_images::writeJPEG(source, 64, 48);
        test_images::writeExif(source, fixtureEntries);
        const auto written = test_images::readExif(source);
        for (const auto& entry : fixtureEntries)
            ASSERT_TRUE(written.contains(entry.first)) << "fixture lacks " << entry.first;
    }

    // The result stays at out.jpg in the test's folder after the call, so a test can also inspect
    // the file itself. A second call in one test would write to the same path.
    std::map<std::string, std::string> convertedEntries(const Configuration& configuration) {
        const auto output = folder / "out.jpg";
        ImageConverter::convert(source, output, uti::UTType::jpeg(), configuration);
        return test_images::readExif(output);
    }

    // Has to be declared before source, whose initializer uses it: members are initialized in
    // declaration order.
    TemporaryFolder folder;
    std::filesystem::path source = folder / "photo.jpg";
};

TEST_F(Metadata, StrippedWithoutSizeLimitDropsExifToo) {
    const auto entries = convertedEntries({ResizeMode::original, PixelSize::custom(), 0.8, false});
    expectStrippedOfTheListedKeys(entries);
    // With no size limit the ordinary EXIF entries go as well, including the capture time that the
    // size-limited conversion keeps.
    EXPECT_FALSE(hasPrefix(entries, "Exif.Photo."));
}

TEST_F(Metadata, StrippedWithSizeLimitKeepsExif) {
    // The same stripping flag as in the test above; only the limit of 32 differs, and with it the
    // fate of the EXIF group.
    const auto entries = convertedEntries({ResizeMode::maxLongEdge, PixelSize::custom(32), 0.8, false});
    expectStrippedOfTheListedKeys(entries);
    EXPECT_EQ(entries.at("Exif.Photo.DateTimeOriginal"), "2021:06:05 04:03:02");
    // Shows that the limit took effect: 64 x 48 with the long edge at 32 is scaled by one half,
    // giving 32 x 24.
    EXPECT_EQ(ImageConverter::sourcePixelSize(folder / "out.jpg"), (Size{32, 24}));
}

TEST_F(Metadata, KeptCarriesEveryEntry) {
    const auto entries = convertedEntries({ResizeMode::maxLongEdge, PixelSize::custom(32), 0.8, true});
    for (const char* key : {"Exif.GPSInfo.GPSLatitude", "Exif.Photo.MakerNote", "Exif.Image.Make",
                            "Exif.Image.XResolution", "Exif.Photo.DateTimeOriginal"})
        EXPECT_TRUE(entries.contains(key)) << key;
    // Presence alone would accept an emptied entry, so one value is compared as well.
    EXPECT_EQ(entries.at("Exif.Image.Make"), "Acme");
}

TEST_F(Metadata, KeptOptionsPassEverySourcePropertyAndTheConfigurationWins) {
    const auto imageSource = imageio::ImageSource::createWithURL(source);
    ASSERT_TRUE(imageSource);
    const auto properties = imageSource->copyPropertiesAtIndex(0);
    ASSERT_TRUE(properties);
    // The source is 64 wide and 48 high, so its width is also its long side and a maximum width of
    // 32 gives a maximum pixel size of 32. For a portrait image the two numbers would differ.
    const auto options = ImageConverter::destinationOptions(*imageSource, ResizeMode::maxWidth,
                                                            PixelSize::SizeType::pixel(32), 0.25, true);
    for (auto property = properties->cbegin(); property != properties->cend(); ++property)
        EXPECT_TRUE(options.contains(property.key())) << property.key().toStdString();
    // These two come from the arguments and must hold their values after the source's properties
    // have been merged in.
    EXPECT_EQ(options.value(imageio::kImageDestinationLossyCompressionQuality).toDouble(), 0.25);
    EXPECT_EQ(options.value(imageio::kImageDestinationImageMaxPixelSize).toDouble(), 32.0);

    // The quality reaches the encoder even though every source property is passed along.
    const auto low = ImageConverter::convertToData(source, uti::UTType::jpeg(),
                                                   {ResizeMode::original, PixelSize::custom(), 0.1, true});
    const auto high = ImageConverter::convertToData(source, uti::UTType::jpeg(),
                                                    {ResizeMode::original, PixelSize::custom(), 0.95, true});
    // Both encodes share source, size and metadata, so the quality, 0.1 against 0.95, is what
    // separates their lengths. If it were lost on the way the two would be equal.
    EXPECT_LT(low.size(), high.size());
}

TEST_F(Metadata, StrippedOptionsNullTheListedKeysAndIPTCAndDropXMP) {
    const auto imageSource = imageio::ImageSource::createWithURL(source);
    ASSERT_TRUE(imageSource);
    // Original mode, a custom size and no quality ask for neither a size limit nor a compression
    // setting, so the options hold stripping entries alone.
    const auto options = ImageConverter::destinationOptions(*imageSource, ResizeMode::original,
                                                            PixelSize::SizeType::custom(), std::nullopt, false);
    ASSERT_EQ(ImageConverter::strippedMetadataKeys().size(), 13u);
    // 13 listed keys, the EXIF dictionary, the IPTC dictionary and the XMP flag make 16. The exact
    // count also catches an unexpected extra entry, which the checks below would not notice.
    EXPECT_EQ(options.size(), 16);
    EXPECT_TRUE(imageio::isNullValue(options.value(imageio::kImagePropertyExifDictionary)));
    for (const auto& key : ImageConverter::strippedMetadataKeys())
        EXPECT_TRUE(imageio::isNullValue(options.value(key))) << key.toStdString();
    EXPECT_TRUE(imageio::isNullValue(options.value(imageio::kImagePropertyIPTCDictionary)));
    EXPECT_TRUE(options.value(imageio::kImageMetadataShouldExcludeXMP).toBool());
}

// Names of people and places as editors and agencies write them into XMP and IPTC.
void writeNamesAndPlaces(const std::filesystem::path& path) {
    auto image = Exiv2::ImageFactory::open(path.string());
    // Loads the existing metadata first. writeMetadata stores the image object's whole set, so
    // without this step the EXIF entries from the fixture would be lost.
    image->readMetadata();
    Exiv2::XmpData& xmp = image->xmpData();
    xmp["Xmp.dc.creator"] = "Jane Roe";
    xmp["Xmp.photoshop.City"] = "Lyon";
    xmp["Xmp.iptc.Location"] = "Rue Merciere";
    Exiv2::IptcData& iptc = image->iptcData();
    iptc["Iptc.Application2.Byline"] = "Jane Roe";
    iptc["Iptc.Application2.City"] = "Lyon";
    iptc["Iptc.Application2.Caption"] = "At home";
    image->writeMetadata();
}

// Every XMP and IPTC value exiv2 reads from a file, as "key=value" lines, then the
// file's own bytes (where exiv2 reads no metadata, as from HEIC, the XMP packet is
// plain text in them).
std::string namesAndPlacesIn(const std::filesystem::path& path) {
    // Turns on Exiv2's support for BMFF containers, the family HEIC belongs to. It has to come
    // before the file is opened.
    Exiv2::enableBMFF(true);
    auto image = Exiv2::ImageFactory::open(path.string());
    image->readMetadata();
    std::string text = test_images::readBytes(path) + "\n";
    for (const auto& datum : image->xmpData())
        text += datum.key() + "=" + datum.toString() + "\n";
    for (const auto& datum : image->iptcData())
        text += datum.key() + "=" + datum.toString() + "\n";
    return text;
}

TEST_F(Metadata, StrippedLeavesNoNamesOrPlacesInXMPOrIPTCWhileKeptCarriesThem) {
    writeNamesAndPlaces(source);
    // Confirms that the source really carries the names and that this reader finds them; otherwise
    // their absence after conversion would prove nothing.
    ASSERT_NE(namesAndPlacesIn(source).find("Iptc.Application2.Caption=At home"), std::string::npos);
    for (const uti::UTType& type : {uti::UTType::jpeg(), uti::UTType::png(), uti::UTType::heic()}) {
        SCOPED_TRACE(type.identifier());
        const auto output = folder / ("out." + type.preferredFilenameExtension());
        // One configuration without a size limit and one with it, because stripping treats EXIF
        // differently in the two cases. Neither may let a name through.
        for (const Configuration& configuration : {Configuration{ResizeMode::original, PixelSize::custom(), 0.8, false},
                                                   Configuration{ResizeMode::maxLongEdge, PixelSize::custom(32), 0.8, false}}) {
            // All three conversions of a type write to the same path, so each must replace the
            // previous result. The text is read right after each one.
            ImageConverter::convert(source, output, type, configuration);
            const std::string left = namesAndPlacesIn(output);
            for (const char* personal : {"Jane Roe", "Lyon", "Rue Merciere", "At home"})
                EXPECT_EQ(left.find(personal), std::string::npos) << personal << " in\n" << left;
        }
        ImageConverter::convert(source, output, type, {ResizeMode::original, PixelSize::custom(), 0.8, true});
        // The counterpart of the search above: with metadata kept, the same reader must find the
        // creator's name in this output type, so an empty search result means stripping and not a
        // blind reader.
        EXPECT_NE(namesAndPlacesIn(output).find("Jane Roe"), std::string::npos);
    }
}

} // namespace
