#pragma once

#include <string>
#include <string_view>

// "f3.png" for ("f", 3, ".png"): the names of numbered fixture files. Built by
// appending, since GCC 12 at -O3 warns about `"f" + std::to_string(n)` (-Wrestrict,
// a false positive inside std::string's insert).
inline std::string numberedName(std::string_view prefix, int number, std::string_view suffix) {
    std::string name(prefix);
    name += std::to_string(number);
    name += suffix;
    return name;
}
