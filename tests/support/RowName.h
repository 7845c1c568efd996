#pragma once

#include <cctype>
#include <string>

// A readable test name for a table row: its description with every character that
// GoogleTest does not allow in names turned into "_".
template <class Row> std::string rowName(const Row& row) {
    std::string name = row.param.name;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
}
