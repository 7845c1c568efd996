#pragma once

#include <optional>
#include <string_view>

// The main window's phase. Only `converting` changes what the user sees (Start
// becomes Stop); the others tell observers where the last import or run stands.
enum class WindowState { initial, importing, imported, converting, done, stopped };

namespace window_state {

// The raw value: the case name ("importing").
constexpr std::string_view rawValue(WindowState state) {
    switch (state) {
    case WindowState::initial: return "initial";
    case WindowState::importing: return "importing";
    case WindowState::imported: return "imported";
    case WindowState::converting: return "converting";
    case WindowState::done: return "done";
    case WindowState::stopped: return "stopped";
    }
    return "initial";
}

// The case with this raw value; none for any other text.
constexpr std::optional<WindowState> fromRawValue(std::string_view raw) {
    for (WindowState state : {WindowState::initial, WindowState::importing, WindowState::imported,
                              WindowState::converting, WindowState::done, WindowState::stopped}) {
        if (rawValue(state) == raw)
            return state;
    }
    return std::nullopt;
}

} // namespace window_state
