/*
 * Pins the text that the byte count and date formatters produce. The checks pass an explicit
 * locale, and dates carry an explicit time zone, so the expected strings do not depend on the
 * settings of the machine. The byte counts run as one parameterised test over a table of cases.
 */
#include "platform/appkit/ByteCountFormatter.h"
#include "platform/appkit/DateFormatter.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace {

// One row of the table. The name becomes the suffix of the test's name, so it may hold just
// letters, digits and underscores.
struct ByteCountCase {
    const char* name;
    qint64 bytes;
    const char* english;
};

class ByteCountFormatterTest : public ::testing::TestWithParam<ByteCountCase> {};

TEST_P(ByteCountFormatterTest, UsesDecimalUnitsUpToGigabytes) {
    const ByteCountCase& c = GetParam();
    EXPECT_EQ(appkit::ByteCountFormatter::fileString(c.bytes, QLocale(QLocale::English, QLocale::UnitedStates)),
              QString::fromUtf8(c.english));
}

// The rows sit on the edges of the rules. Kilobytes are whole numbers, so 1499 gives 1 KB and 1500
// gives 2 KB; 999,999 would round to 1000 KB and moves up to 1 MB. Gigabytes keep two decimals,
// 1.23 for 1,234,567,890, and are the largest unit.
INSTANTIATE_TEST_SUITE_P(
    Cases, ByteCountFormatterTest,
    ::testing::Values(ByteCountCase{"zero", 0, "Zero bytes"}, ByteCountCase{"one", 1, "1 byte"},
                      ByteCountCase{"twelve", 12, "12 bytes"}, ByteCountCase{"below_kilo", 999, "999 bytes"},
                      ByteCountCase{"one_kilo", 1000, "1 KB"}, ByteCountCase{"kilo_rounds_down", 1499, "1 KB"},
                      ByteCountCase{"kilo_rounds_up", 1500, "2 KB"},
                      ByteCountCase{"binary_kilo_is_not_a_unit", 1024, "1 KB"},
                      ByteCountCase{"rounding_reaches_next_unit", 999'999, "1 MB"},
                      ByteCountCase{"mega_in_units_of_a_million", 1'500'000, "1.5 MB"},
                      ByteCountCase{"trailing_zero_dropped", 2'000'000, "2 MB"},
                      ByteCountCase{"giga_two_digits", 1'234'567'890, "1.23 GB"},
                      ByteCountCase{"nothing_above_giga", 5'000'000'000'000, "5,000 GB"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ByteCountFormatterLocaleTest, FollowsTheLocalesDecimalSeparator) {
    EXPECT_EQ(appkit::ByteCountFormatter::fileString(1'500'000, QLocale(QLocale::German, QLocale::Germany)),
              "1,5 MB");
}

TEST(DateFormatterTest, MediumDateAndShortTimeInTheLocalesPatterns) {
    const QDateTime date(QDate(2026, 12, 21), QTime(14, 5), QTimeZone::utc());
    // CLDR puts a narrow no-break space before the day period.
    EXPECT_EQ(appkit::DateFormatter::mediumDateShortTime(date, QLocale(QLocale::English, QLocale::UnitedStates)),
              QString::fromUtf8("Dec 21, 2026, 2:05\u202FPM"));
    EXPECT_EQ(appkit::DateFormatter::mediumDateShortTime(date, QLocale(QLocale::German, QLocale::Germany)),
              "21.12.2026, 14:05");
}

TEST(DateFormatterTest, ShowsTheTimeInTheDatesOwnZone) {
    // Berlin is two hours ahead of UTC in July, so a conversion to UTC would show 21:30 instead.
    const QDateTime date(QDate(2026, 7, 1), QTime(23, 30), QTimeZone("Europe/Berlin"));
    EXPECT_EQ(appkit::DateFormatter::mediumDateShortTime(date, QLocale(QLocale::German, QLocale::Germany)),
              "01.07.2026, 23:30");
}

} // namespace
