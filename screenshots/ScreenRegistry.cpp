#include "screenshots/ScreenRegistry.h"

std::vector<ScreenState>& ScreenRegistry::storage() {
    // A function-local static: the registering initializers of other files may run first.
    static std::vector<ScreenState> states;
    return states;
}

bool ScreenRegistry::add(std::vector<ScreenState> states) {
    for (auto& state : states)
        storage().push_back(std::move(state));
    return true;
}

const std::vector<ScreenState>& ScreenRegistry::states() {
    return storage();
}
