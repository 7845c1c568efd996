/*
 * Fills a menu with file types and carries a choice through to the binding. The export types are
 * added once, while the submenu is refilled from supportedTypes_ by way of moreTypes. Entries of
 * both menus end in choose, which is the one place that writes the type.
 */
#include "Marrowvane/main-window/bottom-bar/TypePicker.h"

#include "Marrowvane/resources/Sound.h"
#include "MarrowvaneKit/ImageConverter.h"

#include <QCollator>
#include <QMenu>

#include <algorithm>
#include <unordered_set>

TypePicker::TypePicker(Binding<uti::UTType> fileType, OnChange onChange, std::vector<uti::UTType> exportTypes,
                       HapticFeedbackManager haptic, QWidget* parent)
    : MenuBoxButton(parent), fileType_(std::move(fileType)), onChange_(std::move(onChange)),
      exportTypes_(std::move(exportTypes)), haptic_(haptic), supportedTypes_(&ImageConverter::supportedOutputTypes) {
    setAccessibleName(tr("Format"));
    for (const uti::UTType& type : exportTypes_)
        addItem(menu(), type);
    moreMenu_ = menu().addMenu(tr("More"));
    applyMenuStyle(*moreMenu_);
    // Built each time it opens, so it always shows the engine's current list.
    connect(moreMenu_, &QMenu::aboutToShow, this, &TypePicker::rebuildMoreMenu);
    // Filled here as well, so the submenu has its entries before it is first opened.
    rebuildMoreMenu();
    valueDidChange();
}

QString TypePicker::typeLabel(const uti::UTType& type) {
    return QString::fromStdString(type.preferredFilenameExtension()).toUpper();
}

std::vector<uti::UTType> TypePicker::moreTypes(const std::vector<uti::UTType>& supported,
                                               const std::vector<uti::UTType>& exportTypes) {
    std::vector<uti::UTType> result;
    // Starting the set with the export types lets one test drop both them and repeats: with PNG
    // exported, a supported list of PNG, TIFF, TIFF leaves a single TIFF.
    std::unordered_set<uti::UTType> seen(exportTypes.begin(), exportTypes.end());
    for (const uti::UTType& type : supported) {
        if (seen.insert(type).second)
            result.push_back(type);
    }
    QCollator collator; // the current locale's order
    // Two types without an extension compare as equal, which a valid ordering needs; the stable
    // sort then keeps them in the order of the supported list.
    std::stable_sort(result.begin(), result.end(), [&](const uti::UTType& a, const uti::UTType& b) {
        const QString left = QString::fromStdString(a.preferredFilenameExtension());
        const QString right = QString::fromStdString(b.preferredFilenameExtension());
        if (left.isEmpty() || right.isEmpty())
            return !left.isEmpty() && right.isEmpty();
        return collator.compare(left, right) < 0;
    });
    return result;
}

QString TypePicker::valueName() const { return typeLabel(fileType_.get()); }

void TypePicker::addItem(QMenu& menu, const uti::UTType& type) {
    // The type is captured by value because the action outlives the list that rebuildMoreMenu
    // loops over.
    connect(menu.addAction(typeLabel(type)), &QAction::triggered, this, [this, type] { choose(type); });
}

void TypePicker::setSupportedTypesForTesting(TypeList list) {
    supportedTypes_ = std::move(list);
    rebuildMoreMenu();
}

void TypePicker::rebuildMoreMenu() {
    moreMenu_->clear();
    for (const uti::UTType& type : moreTypes(supportedTypes_(), exportTypes_))
        addItem(*moreMenu_, type);
}

void TypePicker::choose(const uti::UTType& type) {
    haptic_.perform(&Sound::click());
    // The binding still holds the old type here; after the write below it could no longer be
    // reported.
    onChange_(fileType_.get(), type);
    fileType_.set(type);
    valueDidChange();
}
