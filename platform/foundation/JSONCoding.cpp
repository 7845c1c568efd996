/*
 * Turns stored JSON text into values and back, reporting malformed text and missing or unexpected
 * keys as DecodingError. parseJSON gives the tree that requireKey and decodeCaseKey read;
 * encodeJSON normalises the numbers of a copy and then escapes the dumped text. No state is kept
 * between calls.
 */
#include "platform/foundation/JSONCoding.h"

#include <cmath>

namespace foundation {
namespace {

// Whole doubles become integers so they print without a fraction.
void normaliseNumbers(JSON& value) {
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // 1024.0 becomes 1024, while 0.5 stays a double. The bound is 2^53: from there on doubles
        // no longer tell all neighbouring integers apart, so larger values are left as they are.
        // It also keeps the cast within the range of int64.
        if (std::isfinite(number) && std::trunc(number) == number && std::fabs(number) < 9007199254740992.0)
            value = static_cast<std::int64_t>(number);
        return;
    }
    if (value.is_structured()) {
        for (auto& element : value)
            normaliseNumbers(element);
    }
}

} // namespace

std::string decodeCaseKey(const JSON& value, const std::vector<std::string_view>& caseNames) {
    if (!value.is_object())
        throw DecodingError(DecodingError::Kind::dataCorrupted, "Expected to decode a dictionary but found another value.");
    std::string found;
    int count = 0;
    // The loop goes on after a match so that a second case key is noticed: with cases a and b,
    // {"a":1,"x":2} counts 1, but {"a":1,"b":2} counts 2 and throws.
    for (const auto& name : caseNames) {
        if (value.contains(std::string(name))) {
            found = name;
            ++count;
        }
    }
    if (count != 1)
        throw DecodingError(DecodingError::Kind::typeMismatch, std::string(invalidNumberOfKeysDescription));
    return found;
}

const JSON& requireKey(const JSON& object, std::string_view key) {
    if (!object.is_object())
        throw DecodingError(DecodingError::Kind::typeMismatch, "Expected to decode a dictionary but found another value.");
    const auto it = object.find(std::string(key));
    if (it == object.end())
        throw DecodingError(DecodingError::Kind::keyNotFound,
                            "No value associated with key \"" + std::string(key) + "\".");
    // The reference points into object, so it is good only while object lives and is not changed.
    return *it;
}

std::string encodeJSON(const JSON& value) {
    JSON copy = value;
    normaliseNumbers(copy);
    const std::string text = copy.dump();
    // "/" only ever occurs inside strings in JSON text, so a plain replacement is exact.
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        if (c == '/')
            escaped += "\\/";
        else
            escaped += c;
    }
    return escaped;
}

JSON parseJSON(std::string_view text) {
    try {
        return JSON::parse(text.begin(), text.end());
    } catch (const JSON::parse_error&) {
        throw DecodingError(DecodingError::Kind::dataCorrupted, "The given data was not valid JSON.");
    }
}

} // namespace foundation
