/*
 * Ties each resize mode to its stored name and its English label through one table, which the name
 * lookups, the JSON functions and the localized label share. Encoding writes the stored name as
 * the only key; decoding offers the same names to decodeCaseKey and maps the match back to a mode.
 */
#include "MarrowvaneKit/ResizeMode.h"

#include "MarrowvaneKit/ResourceBundle.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// The stored case name and the English label of each mode, in declaration order.
struct ModeNames {
    ResizeMode mode;
    std::string_view caseName;
    std::string_view label;
};

// Sized by allCases, so a row too many fails to compile, while a row too few would leave an entry
// that reads as `original` with empty names.
constexpr std::array<ModeNames, resize_mode::allCases.size()> modeNames = {{
    {ResizeMode::original, "original", "Original"},
    {ResizeMode::maxWidth, "maxWidth", "Max Width"},
    {ResizeMode::maxHeight, "maxHeight", "Max Height"},
    {ResizeMode::maxLongEdge, "maxLongEdge", "Max Long Edge"},
    {ResizeMode::maxShortEdge, "maxShortEdge", "Max Short Edge"},
}};

const ModeNames& namesOf(ResizeMode mode) {
    // Dereferenced without a check for the end, so each mode needs its row in the table.
    return *std::find_if(modeNames.begin(), modeNames.end(), [&](const ModeNames& names) { return names.mode == mode; });
}

} // namespace

namespace resize_mode {

std::string_view caseName(ResizeMode mode) { return namesOf(mode).caseName; }

std::string_view label(ResizeMode mode) { return namesOf(mode).label; }

} // namespace resize_mode

QString localizedName(ResizeMode mode) {
    const auto key = resize_mode::label(mode);
    return ResourceBundle::module().localizedString(QString::fromUtf8(key.data(), qsizetype(key.size())));
}

void to_json(foundation::JSON& json, const ResizeMode& mode) {
    json = foundation::JSON::object();
    json[std::string(resize_mode::caseName(mode))] = foundation::JSON::object();
}

void from_json(const foundation::JSON& json, ResizeMode& mode) {
    std::vector<std::string_view> caseNames;
    for (const ModeNames& names : modeNames)
        caseNames.push_back(names.caseName);
    const std::string found = foundation::decodeCaseKey(json, caseNames);
    if (!json.at(found).is_object())
        throw foundation::DecodingError(foundation::DecodingError::Kind::typeMismatch,
                                        "Expected to decode a dictionary but found another value.");
    // Runs last, so a throw above leaves `mode` unchanged; `found` has to be one of the names
    // offered above for the search to hit.
    mode = std::find_if(modeNames.begin(), modeNames.end(), [&](const ModeNames& names) {
               return names.caseName == found;
           })->mode;
}
