#pragma once

#include "Marrowvane/model/Binding.h"
#include "Marrowvane/resources/HapticFeedbackManager.h"
#include "Marrowvane/main-window/bottom-bar/MenuBoxButton.h"
#include "MarrowvaneKit/ResizeMode.h"

// The resize-mode menu of the option row: "Original", a divider, then the four
// "Max ..." modes. A choice clicks and writes the bound mode, also when it is the
// current one. Holds no state: the label follows the binding.
class ResizeModeMenu : public MenuBoxButton {
    Q_OBJECT
public:
    ResizeModeMenu(Binding<ResizeMode> mode, HapticFeedbackManager haptic = HapticFeedbackManager(), QWidget* parent = nullptr);

    // Repaints from the binding (the bar calls this when the setting changes).
    void refresh() { valueDidChange(); }

protected:
    QString valueName() const override;

private:
    void addItem(ResizeMode mode);
    void choose(ResizeMode mode);

    Binding<ResizeMode> mode_;
    HapticFeedbackManager haptic_;
};
