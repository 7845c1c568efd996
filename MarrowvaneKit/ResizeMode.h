#pragma once

#include "platform/foundation/JSONCoding.h"

#include <QString>

#include <array>

// Which edge of the image a size preset limits. Declaration order is the menu order.
enum class ResizeMode { original, maxWidth, maxHeight, maxLongEdge, maxShortEdge };

namespace resize_mode {

inline constexpr std::array<ResizeMode, 5> allCases = {ResizeMode::original, ResizeMode::maxWidth,
                                                       ResizeMode::maxHeight, ResizeMode::maxLongEdge,
                                                       ResizeMode::maxShortEdge};

// The case name, as in the stored JSON form ("maxLongEdge").
std::string_view caseName(ResizeMode mode);

// The English label ("Max Long Edge"); the key of the localized label.
std::string_view label(ResizeMode mode);

} // namespace resize_mode

// The label in the current locale, from the engine's own translation table.
QString localizedName(ResizeMode mode);

// Stored form: {"maxLongEdge":{}}. Decoding follows the one-key rule of persisted
// enumerations and throws foundation::DecodingError.
void to_json(foundation::JSON& json, const ResizeMode& mode);
void from_json(const foundation::JSON& json, ResizeMode& mode);
