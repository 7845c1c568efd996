/*
 * Checks the texts shown for resize modes and size presets under several default locales. Each
 * test sets QLocale's process-wide default first and asks for the names afterwards, so the
 * expected text depends on the default in force at the time of the call.
 */
#include "MarrowvaneKit/PixelSize.h"
#include "MarrowvaneKit/ResizeMode.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

class Labels : public testing::Test {
protected:
    // The default locale outlives a test, so without this reset the next one in the process would
    // start in German, Japanese or Turkish.
    ~Labels() override { QLocale::setDefault(QLocale::c()); }
};

TEST_F(Labels, EnglishTable) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(localizedName(ResizeMode::original), "Original");
    EXPECT_EQ(localizedName(ResizeMode::maxShortEdge), "Max Short Edge");
    EXPECT_EQ(PixelSize::percentageSizes().front().localizedName(), "25%");
    EXPECT_EQ(PixelSize::percentageSizes().back().localizedName(), "100%");
    EXPECT_EQ(PixelSize::videoSizes().front().localizedName(), "320p");
    EXPECT_EQ(PixelSize::custom().localizedName(), "Custom");
    // A custom size with a length shows the same bare word; the 1024 is not part of the label.
    EXPECT_EQ(PixelSize::custom(1024).localizedName(), "Custom");
}

TEST_F(Labels, GermanTable) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(localizedName(ResizeMode::maxLongEdge), "Max. lange Kante");
    // Index 2 is the 50 percent preset. The expected text has a no-break space, U+00A0, before the
    // sign, so a plain space would not match.
    EXPECT_EQ(PixelSize::percentageSizes()[2].localizedName(), QString::fromUtf8("50\u00a0%"));
    EXPECT_EQ(PixelSize::custom().localizedName(), "Eigene");
}

TEST_F(Labels, LanguageWithoutTableShowsTheKey) {
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    EXPECT_EQ(localizedName(ResizeMode::maxWidth), "Max Width");
}

// A percentage's key is the locale's own percent form, so a language without a table
// still shows its percentages the way the language writes them.
TEST_F(Labels, PercentagesFollowTheLocalesPercentStyle) {
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    EXPECT_EQ(PixelSize::percentageSizes()[1].localizedName(), "%33");
    EXPECT_EQ(PixelSize::percentageSizes().back().localizedName(), "%100");
}

} // namespace
