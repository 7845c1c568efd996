/*
 * Pins down the JSON text that encodeJSON writes and the DecodingError that parseJSON and
 * decodeCaseKey throw for input they cannot accept.
 */
#include "platform/foundation/JSONCoding.h"

#include <gtest/gtest.h>

using namespace foundation;

TEST(JSONCoding, WritesWholeDoublesWithoutFractionAndEscapesSlashes) {
    // The expected text keeps insertion order, with q last; 1024.0 must come out as 1024 while
    // 0.25 keeps its fraction.
    JSON value = {{"name", "Custom"}, {"type", {{"pixel", {{"_0", 1024.0}}}}}, {"url", "file:///a/b/"}, {"q", 0.25}};
    EXPECT_EQ(encodeJSON(value),
              R"({"name":"Custom","type":{"pixel":{"_0":1024}},"url":"file:\/\/\/a\/b\/","q":0.25})");
    EXPECT_EQ(parseJSON(encodeJSON(value))["url"], "file:///a/b/");
}

TEST(JSONCoding, CaseKeyRuleCountsOnlyKeysThatNameACase) {
    const std::vector<std::string_view> cases = {"pixel", "percentage", "custom"};
    EXPECT_EQ(decodeCaseKey(parseJSON(R"({"pixel":{"_0":1},"other":1})"), cases), "pixel");
    // These name zero, two and zero known cases. The rule wants exactly one, so each must throw.
    for (const char* text : {R"({})", R"({"pixel":{},"custom":{}})", R"({"other":{}})"}) {
        try {
            decodeCaseKey(parseJSON(text), cases);
            // Reached only if nothing was thrown; unlike FAIL, it lets the remaining texts run.
            ADD_FAILURE() << text;
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), DecodingError::Kind::typeMismatch) << text;
            EXPECT_EQ(error.description(), invalidNumberOfKeysDescription) << text;
        }
    }
}

TEST(JSONCoding, MalformedTextIsDataCorrupted) {
    try {
        parseJSON("{not json");
        FAIL();
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
    }
}
