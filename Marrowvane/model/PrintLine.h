#pragma once

#include <iostream>
#include <string>
#include <string_view>

// The application reports its failures as plain lines on standard output; each
// line is flushed at once so it shows up in order with other output. Conversions
// print from pool threads, so the text and its line break go out as one write:
// two lines printed at once never run into each other.
inline void printLine(std::string_view line) {
    std::string text;
    text.reserve(line.size() + 1);
    text.append(line);
    text.push_back('\n');
    std::cout << text << std::flush;
}
