/*
 * Checks the texts, button order and style of the two alerts shown when output files already
 * exist: one for a single conflict, one for several. Conflicts are built in memory from made-up
 * paths, so no file has to exist. Each alert has one parameterized test, whose rows hold the input
 * and the exact informative text expected for it.
 */
#include "Marrowvane/model/OverwriteAlerts.h"
#include "support/NumberedName.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <string>
#include <vector>

namespace {

// Passed in explicitly so that the expected date and size wording does not depend on the locale of
// the machine running the tests.
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

FileConflict conflictAt(const std::string& outputName, std::optional<qint64> size = std::nullopt,
                        std::optional<QDateTime> date = std::nullopt) {
    return FileConflict{ImageFile("/photos/" + outputName, 10, {1, 1}), "/photos/" + outputName, size, date};
}

// Numbering starts at 1, so a count of 2 gives p1.heic and p2.heic, the names the expected texts
// spell out.
std::vector<FileConflict> conflictsNamed(int count) {
    std::vector<FileConflict> conflicts;
    for (int index = 1; index <= count; ++index) {
        conflicts.push_back(conflictAt(numberedName("p", index, ".heic")));
    }
    return conflicts;
}

// 14:05 UTC is expected as 2:05 PM, so the alert has to show the time in the date's own zone.
const QDateTime kModified(QDate(2026, 12, 21), QTime(14, 5), QTimeZone::utc());
const QString kQuestion = "A file named \"IMG_1.heic\" already exists at the destination. What would you like to do?";

struct SingleCase {
    const char* name;
    std::optional<qint64> size;
    std::optional<QDateTime> date;
    QString informativeText;
};

class SingleOverwriteAlertTest : public ::testing::TestWithParam<SingleCase> {};

TEST_P(SingleOverwriteAlertTest, DescribesTheExistingFileOnlyWhenSizeAndDateAreKnown) {
    const SingleCase& c = GetParam();
    const appkit::Alert alert = OverwriteAlerts::single(conflictAt("IMG_1.heic", c.size, c.date), kEnglish);
    EXPECT_EQ(alert.messageText, "File already exists");
    EXPECT_EQ(alert.informativeText, c.informativeText);
    // The order matters as much as the words, because an alert is answered with a button's index.
    EXPECT_EQ(alert.buttons, (std::vector<QString>{"Replace", "Skip", "Cancel"}));
    EXPECT_EQ(alert.style, appkit::Alert::Style::warning);
}

// A size or a date alone adds nothing to the question; the sentence about the existing file needs
// both. The space before PM is the narrow no-break space U+202F, and an ordinary space there would
// not compare equal.
INSTANTIATE_TEST_SUITE_P(
    Cases, SingleOverwriteAlertTest,
    ::testing::Values(
        // Megabytes of 1,000,000 bytes, not 1,048,576.
        SingleCase{"size_and_date", 1'500'000, kModified,
                   kQuestion + QString::fromUtf8("\n\nExisting file: 1.5 MB, modified Dec 21, 2026, 2:05\u202FPM")},
        SingleCase{"size_only", 1'500'000, std::nullopt, kQuestion},
        SingleCase{"date_only", std::nullopt, kModified, kQuestion},
        SingleCase{"neither", std::nullopt, std::nullopt, kQuestion}),
    [](const auto& info) { return std::string(info.param.name); });

struct MultipleCase {
    const char* name;
    int conflicts;
    QString informativeText;
};

class MultipleOverwriteAlertTest : public ::testing::TestWithParam<MultipleCase> {};

TEST_P(MultipleOverwriteAlertTest, NamesAtMostFiveFiles) {
    const MultipleCase& c = GetParam();
    const appkit::Alert alert = OverwriteAlerts::multiple(conflictsNamed(c.conflicts));
    EXPECT_EQ(alert.messageText, "Multiple files already exist");
    EXPECT_EQ(alert.informativeText, c.informativeText);
    EXPECT_EQ(alert.buttons, (std::vector<QString>{"Replace All", "Skip All", "Review Each", "Cancel"}));
    EXPECT_EQ(alert.style, appkit::Alert::Style::warning);
}

// Five is the last count without a tail and six the first with one. The tail counts what is not
// named, so 1200 conflicts give 1200 - 5 = 1195 more, written without a thousands separator.
INSTANTIATE_TEST_SUITE_P(
    Cases, MultipleOverwriteAlertTest,
    ::testing::Values(
        MultipleCase{"two", 2, "2 files would be overwritten during conversion.\n\nFiles: p1.heic, p2.heic"},
        MultipleCase{"five_no_tail", 5,
                     "5 files would be overwritten during conversion.\n\n"
                     "Files: p1.heic, p2.heic, p3.heic, p4.heic, p5.heic"},
        MultipleCase{"six", 6,
                     "6 files would be overwritten during conversion.\n\n"
                     "Files: p1.heic, p2.heic, p3.heic, p4.heic, p5.heic and 1 more..."},
        MultipleCase{"seven", 7,
                     "7 files would be overwritten during conversion.\n\n"
                     "Files: p1.heic, p2.heic, p3.heic, p4.heic, p5.heic and 2 more..."},
        MultipleCase{"thousands_in_plain_digits", 1200,
                     "1200 files would be overwritten during conversion.\n\n"
                     "Files: p1.heic, p2.heic, p3.heic, p4.heic, p5.heic and 1195 more..."}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
