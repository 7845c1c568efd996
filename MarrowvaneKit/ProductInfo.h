#pragma once

#include <string_view>

// Facts about the product that its outputs and links name, kept in one place.
namespace ProductInfo {

inline constexpr std::string_view name = "Marrowvane";
inline constexpr std::string_view webAddress = "https://marrowvane.app";

} // namespace ProductInfo
