/*
 * Fills the inherited menu with one item per resize mode and sends each choice through choose,
 * which clicks, writes the binding and has the label read it back.
 */
#include "Marrowvane/main-window/bottom-bar/ResizeModeMenu.h"

#include "Marrowvane/resources/Sound.h"

#include <QMenu>

ResizeModeMenu::ResizeModeMenu(Binding<ResizeMode> mode, HapticFeedbackManager haptic, QWidget* parent)
    : MenuBoxButton(parent), mode_(std::move(mode)), haptic_(haptic) {
    setAccessibleName(tr("Resize Mode"));
    addItem(resize_mode::allCases.front());
    menu().addSeparator();
    for (std::size_t i = 1; i < resize_mode::allCases.size(); ++i)
        addItem(resize_mode::allCases[i]);
    // Called here because valueName is pure virtual in the base and needs mode_ to be set.
    valueDidChange();
}

QString ResizeModeMenu::valueName() const { return localizedName(mode_.get()); }

void ResizeModeMenu::addItem(ResizeMode mode) {
    connect(menu().addAction(localizedName(mode)), &QAction::triggered, this, [this, mode] { choose(mode); });
}

void ResizeModeMenu::choose(ResizeMode mode) {
    haptic_.perform(&Sound::click());
    mode_.set(mode);
    valueDidChange();
}
