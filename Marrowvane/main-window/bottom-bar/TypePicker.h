#pragma once

#include "Marrowvane/model/Binding.h"
#include "Marrowvane/resources/HapticFeedbackManager.h"
#include "Marrowvane/main-window/bottom-bar/MenuBoxButton.h"
#include "platform/uti/UTType.h"

#include <functional>
#include <vector>

// The output-type menu of the option row: the main export types first, then "More"
// with every other type the engine writes, ordered by filename extension. Each type
// is shown as its upper-case extension. A choice clicks, tells `onChange` (old type,
// new type) and only then writes the binding, on every choice, also of the current type.
class TypePicker : public MenuBoxButton {
    Q_OBJECT
public:
    using OnChange = std::function<void(const uti::UTType& from, const uti::UTType& to)>;
    // The engine's writable types; ImageConverter::supportedOutputTypes unless replaced.
    using TypeList = std::function<std::vector<uti::UTType>()>;

    TypePicker(Binding<uti::UTType> fileType, OnChange onChange, std::vector<uti::UTType> exportTypes,
               HapticFeedbackManager haptic = HapticFeedbackManager(), QWidget* parent = nullptr);

    // The engine's list without repeats and without the export types, ascending by
    // extension in the current locale's order; types without an extension last.
    static std::vector<uti::UTType> moreTypes(const std::vector<uti::UTType>& supported,
                                              const std::vector<uti::UTType>& exportTypes);
    // The upper-case preferred extension; empty for a type without one.
    static QString typeLabel(const uti::UTType& type);

    QMenu& moreMenu() const { return *moreMenu_; }
    void setSupportedTypesForTesting(TypeList list);
    void refresh() { valueDidChange(); }

protected:
    QString valueName() const override;

private:
    void addItem(QMenu& menu, const uti::UTType& type);
    void rebuildMoreMenu();
    void choose(const uti::UTType& type);

    Binding<uti::UTType> fileType_;
    OnChange onChange_;
    std::vector<uti::UTType> exportTypes_;
    HapticFeedbackManager haptic_;
    TypeList supportedTypes_;
    QMenu* moreMenu_;
};
