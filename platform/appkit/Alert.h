#pragma once

#include <QString>

#include <vector>

namespace appkit {

// A modal question with labelled choices. The presenter reports the choice as the
// index of the button in `buttons`; the first button is the default (Return), and a
// button titled "Cancel" answers Escape.
struct Alert {
    enum class Style { warning, informational, critical };

    QString messageText;
    QString informativeText;
    std::vector<QString> buttons;  // in the order they are offered
    Style style = Style::warning;
};

} // namespace appkit
