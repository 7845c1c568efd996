/*
 * Pins down the JSON in which size presets and resize modes are stored, in both directions.
 * Encoding is compared as exact text, presets and modes are sent through a round trip, and a table
 * of malformed texts must fail with a particular kind of decoding error. Each case of a type is an
 * object with the case name as its one key.
 */
#include "MarrowvaneKit/PixelSize.h"
#include "MarrowvaneKit/ResizeMode.h"

#include "support/RowName.h"

#include <gtest/gtest.h>

namespace {

using foundation::DecodingError;
using foundation::encodeJSON;
using foundation::parseJSON;
using SizeType = PixelSize::SizeType;

TEST(StoredForms, PixelSizeEncodesNameThenType) {
    // Exact text fixes the key order and number format as well: name precedes type, and 1024 has
    // no decimal point. A case's value sits under _0, while a case without a value is an empty
    // object.
    EXPECT_EQ(encodeJSON(PixelSize::custom(1024)), R"({"name":"Custom","type":{"pixel":{"_0":1024}}})");
    EXPECT_EQ(encodeJSON(PixelSize::percentageSizes().front()),
              R"({"name":"25 %","type":{"percentage":{"_0":0.25}}})");
    EXPECT_EQ(encodeJSON(PixelSize::custom()), R"({"name":"Custom","type":{"custom":{}}})");
}

TEST(StoredForms, EveryPresetAndModeReadsBack) {
    std::vector<PixelSize> presets = PixelSize::percentageSizes();
    for (const auto& list : {PixelSize::videoSizes(), PixelSize::icnsSizes()})
        presets.insert(presets.end(), list.begin(), list.end());
    presets.push_back(PixelSize::custom());
    // A fractional length checks that the number is not cut to an integer on the way through the
    // text.
    presets.push_back(PixelSize::custom(333.5));
    for (const auto& preset : presets)
        EXPECT_EQ(parseJSON(encodeJSON(preset)).get<PixelSize>(), preset) << preset.name;

    for (const auto mode : resize_mode::allCases)
        EXPECT_EQ(parseJSON(encodeJSON(mode)).get<ResizeMode>(), mode);
    EXPECT_EQ(encodeJSON(ResizeMode::maxLongEdge), R"({"maxLongEdge":{}})");
}

TEST(StoredForms, KeysThatNameNoCaseAreIgnored) {
    // Only keys that name a case are counted, so one known key among unknown ones is still a valid
    // form.
    EXPECT_EQ(parseJSON(R"({"pixel":{"_0":5},"unknown":1})").get<SizeType>(), SizeType::pixel(5));
    EXPECT_EQ(parseJSON(R"({"zoom":{},"maxHeight":{}})").get<ResizeMode>(), ResizeMode::maxHeight);
}

struct BadForm {
    const char* name;
    const char* text;
    bool isPixelSize; // otherwise a resize mode
    DecodingError::Kind kind;
    // When set, the message must match exactly; otherwise only the error kind is compared.
    const char* description; // nullptr: any
};

void PrintTo(const BadForm& form, std::ostream* out) { *out << form.name; }

class RejectedStoredForm : public testing::TestWithParam<BadForm> {};

TEST_P(RejectedStoredForm, FailsWithDecodingError) {
    const auto& form = GetParam();
    try {
        // Parsing happens inside the try too, so a DecodingError from either step is examined. Any
        // other exception type escapes the catch, and GoogleTest reports it as a failure.
        const auto json = parseJSON(form.text);
        if (form.isPixelSize)
            (void)json.get<PixelSize>();
        else
            (void)json.get<ResizeMode>();
        // Reached only when decoding succeeded, which is the failure this test looks for.
        ADD_FAILURE() << "decoded " << form.text;
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), form.kind);
        if (form.description) {
            EXPECT_EQ(error.description(), form.description);
        }
    }
}

// The same message serves for too many cases and for none. In the row with only the key other,
// nothing is left once unknown keys are ignored, so the count is zero.
constexpr const char* invalidKeys = "Invalid number of keys found, expected one.";

// The rows separate the error kinds: a missing name, type or _0 is keyNotFound, while a wrong
// number of cases or a value of the wrong JSON type is typeMismatch. Text "1" is not accepted as
// the number 1.
INSTANTIATE_TEST_SUITE_P(
    Forms, RejectedStoredForm,
    testing::Values(
        BadForm{"size type with pixel and custom", R"({"name":"X","type":{"pixel":{"_0":1},"custom":{}}})",
                true, DecodingError::Kind::typeMismatch, invalidKeys},
        BadForm{"size type with no case", R"({"name":"X","type":{"other":{}}})", true,
                DecodingError::Kind::typeMismatch, invalidKeys},
        BadForm{"pixel without _0", R"({"name":"X","type":{"pixel":{}}})", true,
                DecodingError::Kind::keyNotFound, nullptr},
        BadForm{"pixel with text", R"({"name":"X","type":{"pixel":{"_0":"1"}}})", true,
                DecodingError::Kind::typeMismatch, nullptr},
        BadForm{"preset without name", R"({"type":{"custom":{}}})", true, DecodingError::Kind::keyNotFound,
                nullptr},
        BadForm{"preset without type", R"({"name":"Custom"})", true, DecodingError::Kind::keyNotFound, nullptr},
        BadForm{"mode with two cases", R"({"original":{},"maxWidth":{}})", false,
                DecodingError::Kind::typeMismatch, invalidKeys},
        BadForm{"mode that is not an object inside", R"({"original":1})", false,
                DecodingError::Kind::typeMismatch, nullptr}),
    rowName<testing::TestParamInfo<BadForm>>);

} // namespace
