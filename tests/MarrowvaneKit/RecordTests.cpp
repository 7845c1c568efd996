/*
 * Checks value equality for the image file and configuration records, and that equal image files
 * hash alike so they work in an unordered set. Each comparison changes one field of a base value.
 */
#include "MarrowvaneKit/ImageConverter.h"
#include "MarrowvaneKit/ImageFile.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace {

TEST(ImageFileRecord, EqualityHashAndIdentity) {
    const ImageFile file("/photos/a.jpg", 1000, {40, 30});
    const ImageFile resized("/photos/a.jpg", 2000, {40, 30});
    EXPECT_NE(file, resized);
    // The id stays the same although the second argument differs, so it identifies the file and
    // not its current state.
    EXPECT_EQ(file.id(), resized.id());

    const ImageFile zero("/photos/b.png", 0, {0, 0});
    // -0.0 equals 0.0 but has different bits. Hashing the raw bits would give equal records
    // different hashes and break set lookup.
    const ImageFile negativeZero("/photos/b.png", 0, {-0.0, -0.0});
    EXPECT_EQ(zero, negativeZero);
    EXPECT_EQ(std::hash<ImageFile>{}(zero), std::hash<ImageFile>{}(negativeZero));

    const std::unordered_set<ImageFile> files = {file, resized, zero, negativeZero};
    // Four records go in; the two zero forms collapse into one, leaving three.
    EXPECT_EQ(files.size(), 3u);
    EXPECT_TRUE(files.contains(ImageFile("/photos/a.jpg", 2000, {40, 30})));
}

TEST(ConfigurationRecord, ComparedFieldByField) {
    const ImageConverter::Configuration base{ResizeMode::maxLongEdge, PixelSize::custom(), 0.8, false};
    auto withoutQuality = base;
    withoutQuality.quality.reset();
    EXPECT_NE(base, withoutQuality);

    const ImageConverter::Configuration otherCustom{ResizeMode::maxLongEdge, {"Custom", PixelSize::SizeType::custom()},
                                                    0.8, false};
    EXPECT_EQ(base, otherCustom);

    auto otherLength = base;
    otherLength.maxPixelSize = PixelSize::custom(1024);
    EXPECT_NE(base, otherLength);
    auto keepsMetadata = base;
    keepsMetadata.shouldIncludeExifData = true;
    EXPECT_NE(base, keepsMetadata);
}

} // namespace
