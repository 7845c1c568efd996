#pragma once

#include <QColor>

// The application's accent, the resource colour "Theme": the tint of the main window
// and the colour of most of its controls. Views read it here, never as a literal.
class Theme {
public:
    // Read once from the resources, on first use (thread-safe).
    static QColor color();
};
