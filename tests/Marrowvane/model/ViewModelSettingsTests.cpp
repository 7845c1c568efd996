/*
 * Checks how settings travel between the model and the key-value store behind it, and what the
 * conversion gets from them. Setters write at once in a fixed stored form, and getters replace
 * values they cannot use, so a test can change the store directly and see the effect on the next
 * read. The converter configuration is put together from several settings, and its change signal
 * follows the resulting value and not each single write. The last test covers the progress text,
 * which depends on flags, counters and the default locale.
 */
#include "ModelTest.h"

#include "Marrowvane/model/CodableWrapper.h"

#include <QLocale>

#include <functional>

namespace {

using ViewModelSettingsTest = ModelTest;

// Nothing is written first, so these values come from the model itself. Other tests here build on
// them, above all the custom size preset, the length of 1024 and the quality of 0.8.
TEST_F(ViewModelSettingsTest, AFreshStoreReadsAsTheDefaults) {
    EXPECT_EQ(model->fileType(), uti::UTType::heic());
    EXPECT_DOUBLE_EQ(model->quality(), 0.8);
    EXPECT_EQ(model->resizeMode(), ResizeMode::maxLongEdge);
    EXPECT_EQ(model->maxSize(), PixelSize::custom());
    EXPECT_EQ(model->customMaxSize(), 1024);
    EXPECT_FALSE(model->shouldIncludeExif());
    EXPECT_TRUE(model->outputDestination().isSourceDirectory());
    EXPECT_FALSE(model->shouldPreserveFolderStructure());
    EXPECT_FALSE(model->isOpenOutputDirectoryAfterConversionEnabled());
    EXPECT_EQ(model->numberOfConversions(), 0);
    EXPECT_EQ(model->numberOfFilesConverted(), 0);
    EXPECT_FALSE(model->lastVersionPromptedForReview().has_value());
    EXPECT_EQ(model->windowState(), WindowState::initial);
    EXPECT_TRUE(model->files().empty());
    EXPECT_FALSE(model->comparingFile().has_value());
}

TEST_F(ViewModelSettingsTest, UnusableStoredValuesReadAsTheirFallbacks) {
    store().setString("fileType", "org.example.unknown-type");
    store().setString("resizeMode", "{not json");
    // Valid JSON that names both kinds of destination at once, so no single one can be read from
    // it. The other values fail as an unknown identifier, as broken JSON and as an array.
    store().setString("outputDestination", R"({"sourceDirectory":{},"customDirectory":{}})");
    store().setString("maxSize", "[]");

    EXPECT_EQ(model->fileType(), uti::UTType::jpeg()) << "an unknown type reads as JPEG, not as the default";
    EXPECT_EQ(model->resizeMode(), ResizeMode::maxLongEdge);
    EXPECT_TRUE(model->outputDestination().isSourceDirectory());
    EXPECT_EQ(model->maxSize(), PixelSize::custom());
}

// A stored value no control could have set (edited by hand, another version, a
// damaged file) reads as the default instead of reaching the tiles and the encoders.
TEST_F(ViewModelSettingsTest, StoredValuesOutsideWhatTheirControlsSetReadAsTheDefault) {
    // Despite its name, readsAsDefault tests for whatever value the row expects, which for stored
    // values within range is the stored value itself.
    struct Row { const char* key; QVariant stored; std::function<bool()> readsAsDefault; };
    // Each helper returns a closure that runs later, in the loop, so the expected value is
    // captured by copy; a reference to the parameter would dangle by then.
    const auto customSizeIs = [this](qint64 pixels) { return [this, pixels] { return model->customMaxSize() == pixels; }; };
    const auto qualityIs = [this](double quality) { return [this, quality] { return model->quality() == quality; }; };
    const auto maxSizeIs = [this](PixelSize size) { return [this, size] { return model->maxSize() == size; }; };
    // Values at and just beyond the limits: lengths 1 and 10,000,000 are kept while 0 and
    // 10,000,001 read as 1024, and qualities 0.0 and 1.0 are kept while -0.1 and 1.5 read as 0.8.
    // A negative count reads as 0. A folder type is known but is no image format and reads as
    // HEIC, whereas an unknown identifier in the test above reads as JPEG.
    const Row rows[] = {
        {"customMaxSize", qint64(-99'999'999'999'999), customSizeIs(1024)},
        {"customMaxSize", 0, customSizeIs(1024)},
        {"customMaxSize", qint64(10'000'001), customSizeIs(1024)},
        {"customMaxSize", 1, customSizeIs(1)},
        {"customMaxSize", qint64(10'000'000), customSizeIs(10'000'000)},
        {"quality", -0.1, qualityIs(0.8)},
        {"quality", 1.5, qualityIs(0.8)},
        {"quality", 1e308, qualityIs(0.8)},
        {"quality", 0.0, qualityIs(0.0)},
        {"quality", 1.0, qualityIs(1.0)},
        {"maxSize", R"({"name":"Custom","type":{"pixel":{"_0":-5}}})", maxSizeIs(PixelSize::custom())},
        {"maxSize", R"({"name":"320p","type":{"pixel":{"_0":-320}}})", maxSizeIs(PixelSize::custom())},
        {"maxSize", R"({"name":"25%","type":{"percentage":{"_0":1e300}}})", maxSizeIs(PixelSize::custom())},
        {"maxSize", R"({"name":"320p","type":{"pixel":{"_0":320}}})", maxSizeIs(PixelSize::videoSizes().front())},
        {"maxSize", CodableWrapper<PixelSize>{PixelSize::icnsSizes().back()}.rawValue(), maxSizeIs(PixelSize::icnsSizes().back())},
        {"fileType", "public.folder", [this] { return model->fileType() == uti::UTType::heic(); }},
        {"numberOfConversions", -3, [this] { return model->numberOfConversions() == 0; }},
        {"numberOfFilesConverted", qint64(-5'000'000'000), [this] { return model->numberOfFilesConverted() == 0; }},
    };
    for (const Row& row : rows) {
        // Written straight to the store, because a value set through the model would not show how
        // damaged stored data is read.
        store().setObject(row.key, row.stored);
        EXPECT_TRUE(row.readsAsDefault()) << row.key << " = " << row.stored.toString().toStdString();
    }

    // The loop leaves an icon size stored, and a preset ignores the custom length, so the custom
    // preset has to be chosen again before the damaged length can matter.
    model->setMaxSize(PixelSize::custom());
    store().setObject("customMaxSize", qint64(-99'999'999'999'999));
    const ImageConverter::Configuration configuration = model->converterConfiguration();
    EXPECT_EQ(configuration.maxPixelSize.type, PixelSize::SizeType::pixel(1024.0)) << "what the tiles show and the run uses";
}

TEST_F(ViewModelSettingsTest, SettingsAreWrittenAtOnceInTheirStoredForms) {
    model->setFileType(uti::UTType::webp());
    model->setResizeMode(ResizeMode::maxWidth);
    model->setLastVersionPromptedForReview(QStringLiteral("2.1"));

    // A type is stored by its identifier and a resize mode as a JSON object whose only key is the
    // name of the case.
    EXPECT_EQ(store().stringForKey("fileType"), QStringLiteral("org.webmproject.webp"));
    EXPECT_EQ(store().stringForKey("resizeMode"), QStringLiteral(R"({"maxWidth":{}})"));
    EXPECT_EQ(store().stringForKey("lastVersionPromptedForReview"), QStringLiteral("2.1"));

    // Clearing the optional removes the key instead of storing an empty string, so a later read
    // finds no value.
    model->setLastVersionPromptedForReview(std::nullopt);
    EXPECT_FALSE(store().objectForKey("lastVersionPromptedForReview").isValid());
}

TEST_F(ViewModelSettingsTest, AWriteThroughAnotherBindingOfTheKeyIsAnnounced) {
    int announced = 0;
    QObject::connect(model.get(), &ViewModel::shouldPreserveFolderStructureChanged, [&] { ++announced; });
    store().setBool("shouldPreserveFolderStructure", true); // as the Settings window does
    EXPECT_EQ(announced, 1);
    EXPECT_TRUE(model->shouldPreserveFolderStructure());
}

// The custom preset is the default, so the length of 1500 is used without choosing a preset first.
TEST_F(ViewModelSettingsTest, ConfigurationTakesTheCustomLengthOnlyForTheCustomPreset) {
    model->setCustomMaxSize(1500);
    model->setQuality(0.4);
    model->setShouldIncludeExif(true);
    model->setResizeMode(ResizeMode::maxHeight);

    const ImageConverter::Configuration custom = model->converterConfiguration();
    EXPECT_EQ(custom.maxPixelSize.name, "Custom");
    EXPECT_EQ(custom.maxPixelSize.type, PixelSize::SizeType::pixel(1500.0));
    EXPECT_EQ(custom.quality, 0.4);
    EXPECT_TRUE(custom.shouldIncludeExifData);
    EXPECT_EQ(custom.resizeMode, ResizeMode::maxHeight);

    const PixelSize preset = PixelSize::videoSizes().front();
    model->setMaxSize(preset);
    // The length of 1500 is still stored at this point, yet the preset passes through unchanged.
    EXPECT_EQ(model->converterConfiguration().maxPixelSize, preset);
}

TEST_F(ViewModelSettingsTest, TheConversionSettingsAreAnnouncedOnceForEachChangeOfTheirValue) {
    std::vector<ViewModel::Configuration> announced;
    // The configuration is read inside the handler, so each entry is what a listener sees at the
    // moment of the signal.
    QObject::connect(model.get(), &ViewModel::conversionSettingsChanged,
                     [&] { announced.push_back(model->configuration()); });
    model->setQuality(0.4);
    model->setShouldIncludeExif(true);
    model->setResizeMode(ResizeMode::maxHeight);
    model->setCustomMaxSize(1500);
    model->setFileType(uti::UTType::png());
    // All five writes differ from the defaults, such as 0.8 to 0.4 and HEIC to PNG, so each gives
    // one announcement.
    ASSERT_EQ(announced.size(), 5u);
    EXPECT_EQ(announced.back(), model->configuration());
    EXPECT_EQ(announced.back().fileType, uti::UTType::png());

    // Settings outside the conversion, and a custom length while a preset is chosen, change nothing.
    model->setMaxSize(PixelSize::videoSizes().front());
    // Choosing the preset is itself a conversion change, so its announcement is cleared before the
    // writes that must stay silent. Writing PNG again is among them because the type is already
    // PNG.
    announced.clear();
    model->setCustomMaxSize(2000);
    model->setShouldPreserveFolderStructure(true);
    model->setFileType(uti::UTType::png());
    EXPECT_TRUE(announced.empty());

    // A type that moves the size preset: announced after each of the two writes.
    model->setFileType(uti::UTType::png(), uti::UTType::ico());
    // The number of announcements is left open; what counts is that the last one carries the new
    // type together with the size that goes with it.
    ASSERT_FALSE(announced.empty());
    EXPECT_EQ(announced.back().fileType, uti::UTType::ico());
    EXPECT_EQ(announced.back().converter.maxPixelSize, model->converterConfiguration().maxPixelSize);
}

// Switches between both icon types and back to PNG on one model, which shows that the sizes follow
// the current type and do not linger from the one before.
TEST_F(ViewModelSettingsTest, IconSizesArePresentOnlyForIconTypes) {
    model->setFileType(uti::UTType::ico());
    ASSERT_TRUE(model->iconSizes().has_value());
    EXPECT_EQ(*model->iconSizes(), PixelSize::icoSizes());
    model->setFileType(uti::UTType::icns());
    ASSERT_TRUE(model->iconSizes().has_value());
    EXPECT_EQ(*model->iconSizes(), PixelSize::icnsSizes());
    model->setFileType(uti::UTType::png());
    EXPECT_FALSE(model->iconSizes().has_value());
}

TEST(ProgressTest, StatusTextPrefersTheImportAndGroupsDigits) {
    // The default locale decides the digit grouping, so it is fixed here to make 1200 read as
    // "1,200" on any machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Progress progress;
    progress.setNumberOfFilesImported(3);
    progress.setNumberOfFilesToImport(1200);
    progress.setNumberOfFilesConverted(5);
    progress.setNumberOfFilesToConvert(10);
    EXPECT_EQ(progress.statusText(), QString()) << "counters alone show nothing";

    // The flags choose which pair of counters is shown: converting alone gives 5/10, and once
    // importing is set as well the import pair takes over.
    progress.setIsConverting(true);
    EXPECT_EQ(progress.statusText(), QStringLiteral("Converted 5/10 images"));
    progress.setIsImporting(true);
    EXPECT_EQ(progress.statusText(), QStringLiteral("Imported 3/1,200 images"));
    // The default locale applies to the whole process, so it is put back for the tests that run
    // afterwards.
    QLocale::setDefault(QLocale::system());
}

} // namespace
