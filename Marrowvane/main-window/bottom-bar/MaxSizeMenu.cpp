/*
 * Builds the menu's items from the mode and sends a choice to the bound value. The label is read
 * from the binding each time, so a change made elsewhere needs only refresh(), while a new mode
 * needs the items rebuilt.
 */
#include "Marrowvane/main-window/bottom-bar/MaxSizeMenu.h"

#include "Marrowvane/resources/Sound.h"

#include <QMenu>

MaxSizeMenu::MaxSizeMenu(Binding<PixelSize> maxSize, Mode mode, HapticFeedbackManager haptic, QWidget* parent)
    : MenuBoxButton(parent), maxSize_(std::move(maxSize)), mode_(std::move(mode)), haptic_(haptic) {
    setAccessibleName(tr("Size"));
    rebuildItems();
    // Runs here because the virtual valueName() reaches this class's override only after the base
    // constructor has finished.
    valueDidChange();
}

void MaxSizeMenu::setMode(Mode mode) {
    if (mode == mode_)
        return;
    mode_ = std::move(mode);
    rebuildItems();
}

QString MaxSizeMenu::valueName() const { return maxSize_.get().localizedName(); }

void MaxSizeMenu::rebuildItems() {
    QMenu& root = menu();
    // clear() removes the submenus' entries but not the submenus, which are children of the root
    // menu and would pile up with each rebuild.
    for (QMenu* submenu : root.findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
        submenu->deleteLater();
    root.clear();

    if (!mode_.isStandard()) {
        for (const PixelSize& size : mode_.customSizes())
            addItem(root, size);
        return;
    }
    addItem(root, PixelSize::custom());
    // The section's header: a title the keyboard passes over, as in desktop menus.
    root.addAction(tr("Presets"))->setEnabled(false);
    auto addSubmenu = [&](const QString& title, const std::vector<PixelSize>& sizes) {
        QMenu* submenu = root.addMenu(title);
        applyMenuStyle(*submenu);
        for (const PixelSize& size : sizes)
            addItem(*submenu, size);
    };
    addSubmenu(tr("Percentage"), PixelSize::percentageSizes());
    addSubmenu(tr("Video"), PixelSize::videoSizes());
}

void MaxSizeMenu::addItem(QMenu& menu, const PixelSize& size) {
    // The size is captured by copy, as the list it comes from may be gone by the time the item is
    // chosen.
    connect(menu.addAction(size.localizedName()), &QAction::triggered, this, [this, size] { choose(size); });
}

void MaxSizeMenu::choose(const PixelSize& size) {
    haptic_.perform(&Sound::click());
    maxSize_.set(size);
    valueDidChange();
}
