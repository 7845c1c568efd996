#pragma once

#include "Marrowvane/model/Binding.h"
#include "Marrowvane/resources/HapticFeedbackManager.h"
#include "Marrowvane/resources/Sound.h"
#include "Marrowvane/main-window/bottom-bar/SwitchButtonBase.h"

#include <functional>
#include <vector>

// A segmented switch over any identifier type compared with ==: one segment per
// option, in order; every segment whose option's id equals the bound value shows as
// selected. Choosing a segment writes its id, runs its action and clicks, on every
// choice (also of the selected one). Segments stand for their position, so options
// sharing an id still make separate segments; the extra end padding goes to every
// option equal (by id) to the first or the last one.
template <typename Id>
class SwitchButton : public SwitchButtonBase {
public:
    struct Option {
        Id id;
        Label label;
        std::function<void()> onSelect;
        bool hideIcon = false;

        // Options are the same choice when their identifiers are.
        bool operator==(const Option& other) const { return id == other.id; }
    };

    SwitchButton(Binding<Id> selection, std::vector<Option> options, Configuration configuration,
                 HapticFeedbackManager haptic = HapticFeedbackManager(), QWidget* parent = nullptr)
        : SwitchButtonBase(configuration, parent), selection_(std::move(selection)), options_(std::move(options)),
          haptic_(haptic) {
        refresh();
    }

    const std::vector<Option>& options() const { return options_; }

    // Shows the bound value again (the owner calls this when the value changes).
    void refresh() {
        const Id current = selection_.get();
        std::vector<SwitchSegment::Look> looks;
        for (const Option& option : options_)
            looks.push_back(lookFor(option, current));
        showSegments(looks);
    }

protected:
    void choose(std::size_t index) override {
        const Option option = options_.at(index);
        selection_.set(option.id);
        if (option.onSelect)
            option.onSelect();
        haptic_.perform(&Sound::click());
        refresh();
    }

private:
    SwitchSegment::Look lookFor(const Option& option, const Id& current) const {
        SwitchSegment::Look look;
        look.title = option.label.title;
        look.iconName = option.label.iconName;
        look.labelStyle.titleOnly = configuration().hideIcons || option.hideIcon;
        look.leadingPadding = segmentPadding + (option == options_.front() ? endPadding : 0);
        look.trailingPadding = segmentPadding + (option == options_.back() ? endPadding : 0);
        look.height = configuration().height;
        look.isSelected = current == option.id;
        look.activeForeground = configuration().activeForegroundColor;
        look.activeBackground = configuration().activeBackgroundColor;
        return look;
    }

    Binding<Id> selection_;
    std::vector<Option> options_;
    HapticFeedbackManager haptic_;
};
