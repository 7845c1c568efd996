#pragma once

// A width and a height in pixels. Doubles, because predicted output sizes keep the
// fraction of their shorter side, and because unknown sizes are (0, 0).
struct Size {
    double width = 0;
    double height = 0;

    bool operator==(const Size&) const = default;
};
