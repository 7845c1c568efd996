/*
 * Pins down the texts in which settings are stored and what happens when such a text cannot be
 * read. A table of stored texts is decoded and encoded again for the output destination and the
 * bookmark table; separate tests cover equality, values that have no stored form, and file types.
 * A text that does not decode yields none rather than a partly filled value.
 */
#include "Marrowvane/model/BookmarkTable.h"
#include "Marrowvane/model/CodableWrapper.h"
#include "Marrowvane/model/OutputDestination.h"
#include "Marrowvane/model/UTType+RawValue.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// Decodes the stored text and encodes the result again: none when it does not decode.
template <class T>
std::optional<QString> decodedAndEncoded(const QString& text) {
    // Encoding the decoded value again lets the rows compare plain text, and shows where reading
    // is more lenient than writing: an extra key is accepted but does not come back.
    const auto decoded = CodableWrapper<T>::fromRawValue(text);
    if (!decoded)
        return std::nullopt;
    return decoded->rawValue();
}

struct StoredFormCase {
    const char* name;
    // Holds the round trip for one type, so that rows for different types fit in a single table.
    std::function<std::optional<QString>(const QString&)> recode;
    QString stored;
    std::optional<QString> expected;  // the stored form it settles to; none: reads as the default
};

const auto destination = decodedAndEncoded<OutputDestination>;
const auto bookmarkTable = decodedAndEncoded<BookmarkTable>;

// This is exactly the form written back: slashes escaped, the accented letter percent-encoded and
// the folder's URL ending in a slash. It therefore serves as both input and expected result.
const QString custom = R"({"customDirectory":{"url":"file:\/\/\/tmp\/caf%C3%A9\/","bookmarkData":"AQID"}})";

// An unknown key beside a known one is ignored, but two known keys at once are refused, as is an
// object with neither. A bookmark table is a flat array of URL and data in turn, so three entries
// leave the last URL without data and the whole table is refused.
const StoredFormCase storedFormCases[] = {
    {"SourceDirectory", destination, R"({"sourceDirectory":{}})", R"({"sourceDirectory":{}})"},
    {"SourceDirectoryWithInnerKeys", destination, R"({"sourceDirectory":{"x":1}})", R"({"sourceDirectory":{}})"},
    {"CustomDirectory", destination, custom, custom},
    {"CustomDirectoryBesideAKeyNamingNoCase", destination,
     R"({"other":1,"customDirectory":{"url":"file:\/\/\/tmp\/caf%C3%A9\/","bookmarkData":"AQID"}})", custom},
    {"EmptyObject", destination, "{}", std::nullopt},
    {"BothCaseKeys", destination,
     R"({"sourceDirectory":{},"customDirectory":{"url":"file:///tmp/","bookmarkData":"AQID"}})", std::nullopt},
    {"CustomWithoutBookmarkData", destination, R"({"customDirectory":{"url":"file:///tmp/"}})", std::nullopt},
    {"CustomWithoutURL", destination, R"({"customDirectory":{"bookmarkData":"AQID"}})", std::nullopt},
    {"CustomWithAnInvalidURL", destination, R"({"customDirectory":{"url":"tmp","bookmarkData":"AQID"}})",
     std::nullopt},
    {"CustomWithBookmarkDataNotBase64", destination,
     R"({"customDirectory":{"url":"file:///tmp/","bookmarkData":"@@@"}})", std::nullopt},
    {"SourceDirectoryNotAnObject", destination, R"({"sourceDirectory":[]})", std::nullopt},
    {"DestinationNotJSON", destination, "sourceDirectory", std::nullopt},
    {"DestinationEmptyText", destination, "", std::nullopt},

    {"BookmarkTableAlternatesURLsAndBase64", bookmarkTable,
     R"(["file:\/\/\/a\/","AQ==","file:\/\/\/b%20c\/","Ag=="])",
     R"(["file:\/\/\/a\/","AQ==","file:\/\/\/b%20c\/","Ag=="])"},
    {"BookmarkTableEmpty", bookmarkTable, "[]", "[]"},
    {"BookmarkTableOddLength", bookmarkTable, R"(["file:///a/","AQ==","file:///b/"])", std::nullopt},
    {"BookmarkTableAsObject", bookmarkTable, R"({"file:///a/":"AQ=="})", std::nullopt},
    {"BookmarkTableKeyNotAFileURL", bookmarkTable, R"(["/a/","AQ=="])", std::nullopt},
    {"BookmarkTableValueNotBase64", bookmarkTable, R"(["file:///a/","%%"])", std::nullopt},
};

class StoredFormTest : public ::testing::TestWithParam<StoredFormCase> {};

TEST_P(StoredFormTest, DecodesToItsStoredFormOrReadsAsDefault) {
    const StoredFormCase& row = GetParam();
    EXPECT_EQ(row.recode(row.stored), row.expected);
}

INSTANTIATE_TEST_SUITE_P(StoredForms, StoredFormTest, ::testing::ValuesIn(storedFormCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The bookmark bytes take part in equality, not just the path. A default-constructed destination
// equals the source directory, which is thus what a failed read falls back to when the default is
// used.
TEST(OutputDestinationTest, CustomDirectoriesDifferingOnlyInBookmarkBytesAreUnequal) {
    const auto a = OutputDestination::customDirectory("/tmp/out", QByteArray("\x01", 1));
    const auto b = OutputDestination::customDirectory("/tmp/out", QByteArray("\x02", 1));
    EXPECT_NE(a, b);
    EXPECT_EQ(a, OutputDestination::customDirectory("/tmp/out", QByteArray("\x01", 1)));
    EXPECT_EQ(OutputDestination::sourceDirectory(), OutputDestination{});
    EXPECT_NE(a, OutputDestination::sourceDirectory());
}

// The bytes FF FE are not valid UTF-8, so the string cannot be written as JSON. Reading the stored
// result must give none, not an empty string.
TEST(CodableWrapperTest, ValueThatCannotBeEncodedStoresEmptyTextWhichReadsAsNone) {
    const CodableWrapper<std::string> notUTF8{"\xFF\xFE"};
    EXPECT_EQ(notUTF8.rawValue(), QString());
    EXPECT_FALSE(CodableWrapper<std::string>::fromRawValue(notUTF8.rawValue()).has_value());
}

TEST(CodableWrapperTest, TextWithAnUnpairedSurrogateReadsAsNone) {
    // A QString can hold half a surrogate pair, but such text has no valid UTF-8 form. The quotes
    // make it a JSON string in every other respect. The length 3 is passed below because the array
    // has no terminator.
    const QChar lone[] = {QChar(u'"'), QChar(0xD800), QChar(u'"')};
    EXPECT_FALSE(CodableWrapper<std::string>::fromRawValue(QString(lone, 3)).has_value());
}

TEST(UTTypeRawValueTest, StoredByIdentifierAndUnknownIdentifiersReadAsJPEG) {
    EXPECT_EQ(ut_type::rawValue(uti::UTType::heic()), "public.heic");
    EXPECT_EQ(ut_type::fromRawValue("public.heic"), uti::UTType::heic());
    // An unknown identifier and an empty one both fall back to JPEG, so reading a file type gives
    // a usable type in either case.
    EXPECT_EQ(ut_type::fromRawValue("com.example.unknown"), uti::UTType::jpeg());
    EXPECT_EQ(ut_type::fromRawValue(""), uti::UTType::jpeg());
}

} // namespace
