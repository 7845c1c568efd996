#include "MarrowvaneKit/ResizeMode.h"

#include "MarrowvaneKit/ResourceBundle.h"

#include <vector>

namespace resize_mode {

std::string_view caseName(ResizeMode mode) {
    switch (mode) {
    case ResizeMode::original:
        return "original";
    case ResizeMode::maxWidth:
        return "maxWidth";
    case ResizeMode::maxHeight:
        return "maxHeight";
    case ResizeMode::maxLongEdge:
        return "maxLongEdge";
    case ResizeMode::maxShortEdge:
        return "maxShortEdge";
    }
    return {};
}

std::string_view label(ResizeMode mode) {
    switch (mode) {
    case ResizeMode::original:
        return "Original";
    case ResizeMode::maxWidth:
        return "Max Width";
    case ResizeMode::maxHeight:
        return "Max Height";
    case ResizeMode::maxLongEdge:
        return "Max Long Edge";
    case ResizeMode::maxShortEdge:
        return "Max Short Edge";
    }
    return {};
}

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
    std::vector<std::string_view> names;
    for (const auto candidate : resize_mode::allCases)
        names.push_back(resize_mode::caseName(candidate));
    const std::string found = foundation::decodeCaseKey(json, names);
    if (!json.at(found).is_object())
        throw foundation::DecodingError(foundation::DecodingError::Kind::typeMismatch,
                                        "Expected to decode a dictionary but found another value.");
    for (const auto candidate : resize_mode::allCases) {
        if (resize_mode::caseName(candidate) == found)
            mode = candidate;
    }
}
