#pragma once

#include "screenshots/ScreenState.h"

#include <vector>

// Every state of the screenshot program, in the order the files registered them.
// A *Screens.cpp file adds its states from a static initializer:
//     const bool registered = ScreenRegistry::add({{"grid-12", buildGrid}, ...});
class ScreenRegistry {
public:
    static bool add(std::vector<ScreenState> states);
    static const std::vector<ScreenState>& states();

private:
    static std::vector<ScreenState>& storage();
};
