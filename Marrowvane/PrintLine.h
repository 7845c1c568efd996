#pragma once

#include <iostream>
#include <string_view>

// The application reports its failures as plain lines on standard output; each
// line is flushed at once so it shows up in order with other output.
inline void printLine(std::string_view line) { std::cout << line << std::endl; }
