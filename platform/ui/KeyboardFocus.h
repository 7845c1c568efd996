#pragma once

#include <QFocusEvent>

namespace ui {

// True when focus arrived from the keyboard (Tab, Shift+Tab, a mnemonic or shortcut).
// Controls draw their focus ring only then, as desktops do, and not after a click.
inline bool isKeyboardFocus(const QFocusEvent& event) {
    return event.reason() == Qt::TabFocusReason || event.reason() == Qt::BacktabFocusReason ||
           event.reason() == Qt::ShortcutFocusReason;
}

} // namespace ui
