#pragma once

#include "Marrowvane/model/Binding.h"
#include "Marrowvane/resources/HapticFeedbackManager.h"
#include "Marrowvane/main-window/bottom-bar/MenuBoxButton.h"
#include "MarrowvaneKit/PixelSize.h"

#include <optional>
#include <vector>

// The size-preset menu of the option row. In the standard mode: "Custom", then a
// "Presets" section with the "Percentage" and "Video" submenus; given a list of its
// own (the icon sizes of ICO and ICNS output): exactly that list. A choice clicks and
// writes the bound preset, also when it is the current one; the label shows the bound
// preset whether or not the menu lists it.
class MaxSizeMenu : public MenuBoxButton {
    Q_OBJECT
public:
    // Which choices the menu offers: the general presets, or exactly a given list.
    class Mode {
    public:
        static Mode standard() { return Mode(std::nullopt); }
        static Mode custom(std::vector<PixelSize> sizes) { return Mode(std::move(sizes)); }

        bool isStandard() const { return !sizes_.has_value(); }
        const std::vector<PixelSize>& customSizes() const { return *sizes_; }

        bool operator==(const Mode&) const = default;

    private:
        explicit Mode(std::optional<std::vector<PixelSize>> sizes) : sizes_(std::move(sizes)) {}
        std::optional<std::vector<PixelSize>> sizes_;
    };

    MaxSizeMenu(Binding<PixelSize> maxSize, Mode mode, HapticFeedbackManager haptic = HapticFeedbackManager(), QWidget* parent = nullptr);

    const Mode& mode() const { return mode_; }
    // Rebuilds the items when the mode differs from the current one.
    void setMode(Mode mode);
    void refresh() { valueDidChange(); }

protected:
    QString valueName() const override;

private:
    void rebuildItems();
    void addItem(QMenu& menu, const PixelSize& size);
    void choose(const PixelSize& size);

    Binding<PixelSize> maxSize_;
    Mode mode_;
    HapticFeedbackManager haptic_;
};
