#pragma once

#include <QString>

#include <functional>

class ScreenSession;

// One named state of a window, written as <name>.png. `build` makes the window
// (a top-level widget handed to the session) and may queue steps that run after it
// is shown: a hover, a click, a menu opened.
struct ScreenState {
    QString name;
    std::function<void(ScreenSession&)> build;
};
