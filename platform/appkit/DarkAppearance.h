#pragma once

class QPalette;
class QWidget;

namespace appkit {

// The dark colour scheme every window and panel of the application uses, whatever
// the desktop's own setting.
QPalette darkPalette();

// Gives the widget (and so its children) the dark palette.
void applyDarkAppearance(QWidget& widget);

} // namespace appkit
