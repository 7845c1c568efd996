#pragma once

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// JSON coding with the conventions of the stored settings: keys keep their
// insertion order, whole doubles are written without a fraction ("1024", not
// "1024.0") and "/" is escaped as "\/", as the settings have always been written.
namespace foundation {

using JSON = nlohmann::ordered_json;

// A decoding failure. description() is the text shown or printed for it.
class DecodingError : public std::runtime_error {
public:
    enum class Kind { typeMismatch, keyNotFound, valueNotFound, dataCorrupted };
    DecodingError(Kind kind, const std::string& description) : std::runtime_error(description), kind_(kind) {}
    Kind kind() const { return kind_; }
    std::string description() const { return what(); }

private:
    Kind kind_;
};

// The text of the one-key enumeration rule below.
inline constexpr std::string_view invalidNumberOfKeysDescription = "Invalid number of keys found, expected one.";

// Persisted enumerations are objects with exactly one key naming the case. Keys
// that name no case are ignored; unless exactly one case key is present this
// throws DecodingError(typeMismatch, invalidNumberOfKeysDescription). Returns the
// case key found. Throws dataCorrupted when `value` is not an object.
std::string decodeCaseKey(const JSON& value, const std::vector<std::string_view>& caseNames);

// Reads `key` of `object` or throws keyNotFound.
const JSON& requireKey(const JSON& object, std::string_view key);

// Serialises in the stored form described above.
std::string encodeJSON(const JSON& value);

// Parses text; malformed text throws DecodingError(dataCorrupted, ...).
JSON parseJSON(std::string_view text);

} // namespace foundation
