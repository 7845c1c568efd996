/*
 * Builds a fixed dark palette from near-black greys, light text and a blue highlight, and sets it
 * on a widget. Several roles share a named colour, so changing one constant moves them together.
 */
#include "platform/appkit/DarkAppearance.h"

#include <QColor>
#include <QPalette>
#include <QWidget>

namespace appkit {

QPalette darkPalette() {
    const QColor window(0x2b, 0x2b, 0x2d);
    const QColor base(0x1e, 0x1e, 0x20);
    const QColor text(0xe8, 0xe8, 0xea);
    const QColor disabledText(0x7a, 0x7a, 0x7e);
    const QColor highlight(0x3a, 0x7b, 0xd5);

    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, disabledText);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3c));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::white);
    // Brightness falls from Light through Midlight, Button, Mid and Dark to Shadow; styles draw
    // raised and sunken edges from these differences.
    palette.setColor(QPalette::Light, QColor(0x48, 0x48, 0x4a));
    palette.setColor(QPalette::Midlight, QColor(0x3f, 0x3f, 0x41));
    palette.setColor(QPalette::Mid, QColor(0x24, 0x24, 0x26));
    palette.setColor(QPalette::Dark, QColor(0x18, 0x18, 0x1a));
    palette.setColor(QPalette::Shadow, Qt::black);
    palette.setColor(QPalette::Highlight, highlight);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, highlight.lighter(130));
    // Setting a role without a group covers the Disabled group too, so these lines must follow the
    // general ones or be overwritten.
    palette.setColor(QPalette::Disabled, QPalette::Text, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, disabledText);
    return palette;
}

// A child that is a window of its own does not inherit the palette by default and needs its own
// call.
void applyDarkAppearance(QWidget& widget) { widget.setPalette(darkPalette()); }

} // namespace appkit
