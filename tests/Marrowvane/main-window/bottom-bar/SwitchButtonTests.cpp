/*
 * Builds switches over int options and checks how their segments look, what choosing one does and
 * how the control is painted and sized. The fixture holds the bound value, a log of the option
 * actions that ran and the recorded feedback, and clicks go to the segments themselves. A segment
 * is selected when its option's id equals the bound value, so options with equal ids light up
 * together and a value that matches no id selects nothing.
 */
#include "FeedbackRecorder.h"
#include "Marrowvane/main-window/bottom-bar/SwitchButton.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

namespace {

using IntSwitch = SwitchButton<int>;

// The binding and the option actions capture this, so a fixture has to stay where it was
// constructed. Its default value 0 equals none of the ids the tests use, so nothing starts out
// selected.
struct SwitchFixture {
    explicit SwitchFixture(std::vector<int> ids, int initial = 0, SwitchButtonBase::Configuration configuration = {})
        : value(initial) {
        std::vector<IntSwitch::Option> options;
        for (int id : ids) {
            options.push_back({id, {QStringLiteral("Option %1").arg(id), QStringLiteral("folder")},
                               [this, id] { selected.push_back(id); }, false});
        }
        control = std::make_unique<IntSwitch>(
            Binding<int>([this] { return value; }, [this](const int& v) { value = v; }), std::move(options),
            configuration, feedback.manager());
        // The control is never shown here, so it is given its size by hand; clicks and grabs
        // depend on the segments' geometry.
        control->adjustSize();
    }

    std::vector<std::pair<int, int>> paddings() const {
        std::vector<std::pair<int, int>> result;
        for (const SwitchSegment* segment : control->segments())
            result.emplace_back(segment->look().leadingPadding, segment->look().trailingPadding);
        return result;
    }

    FeedbackRecorder feedback;
    int value;
    std::vector<int> selected;
    // Declared last, so it is destroyed before the value, log and feedback its callbacks refer to.
    std::unique_ptr<IntSwitch> control;
};

} // namespace

// The outer side of an end option gets 6 and other sides get 2. A single option is both first and
// last and gets 6 twice; in 1, 2, 3 the middle option equals neither end and gets 2 twice.
TEST(SwitchButton, EndPaddingGoesToTheOptionsEqualToTheFirstAndTheLast) {
    const std::vector<std::pair<std::vector<int>, std::vector<std::pair<int, int>>>> cases = {
        {{1}, {{6, 6}}},
        {{1, 2}, {{6, 2}, {2, 6}}},
        {{1, 2, 3}, {{6, 2}, {2, 2}, {2, 6}}},
        // Options are equal by id: every 1 is "the first", every 3 "the last".
        {{1, 3, 1, 3}, {{6, 2}, {2, 6}, {6, 2}, {2, 6}}},
    };
    for (const auto& [ids, expected] : cases) {
        SwitchFixture fixture(ids);
        EXPECT_EQ(fixture.paddings(), expected) << ids.size();
    }
}

TEST(SwitchButton, OptionsSharingAnIdAreSelectedTogether) {
    SwitchFixture fixture({1, 2, 1}, 1);
    const auto& segments = fixture.control->segments();
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_TRUE(segments[0]->look().isSelected);
    EXPECT_FALSE(segments[1]->look().isSelected);
    EXPECT_TRUE(segments[2]->look().isSelected);
}

TEST(SwitchButton, ChoosingWritesRunsTheActionAndClicksEveryTime) {
    SwitchFixture fixture({1, 2}, 1);
    SwitchSegment* second = fixture.control->segments()[1];
    QTest::mouseClick(second, Qt::LeftButton);
    EXPECT_EQ(fixture.value, 2);
    // The segment is already selected, so the value stays the same, but the action and the
    // feedback must come again.
    QTest::mouseClick(second, Qt::LeftButton);
    EXPECT_EQ(fixture.value, 2);
    EXPECT_EQ(fixture.selected, (std::vector<int>{2, 2}));
    EXPECT_EQ(fixture.feedback.events, (std::vector<std::string>{"click", "haptic", "click", "haptic"}));
    EXPECT_TRUE(fixture.control->segments()[1]->look().isSelected);
}

TEST(SwitchButton, SpaceOnAFocusedSegmentChoosesIt) {
    SwitchFixture fixture({1, 2}, 1);
    SwitchSegment* second = fixture.control->segments()[1];
    second->setFocus();
    // The key goes straight to the segment, so this works without a shown or active window.
    QTest::keyClick(second, Qt::Key_Space);
    EXPECT_EQ(fixture.value, 2);
    EXPECT_EQ(second->accessibleName(), QStringLiteral("Option 2"));
}

TEST(SwitchButton, AValueMatchingNoOptionShowsAllGrayOnBlack) {
    SwitchButtonBase::Configuration configuration;
    configuration.activeBackgroundColor = Qt::red;
    configuration.activeForegroundColor = Qt::yellow;
    SwitchFixture fixture({1, 2}, 7, configuration);
    const QImage image = fixture.control->grab().toImage();
    for (const SwitchSegment* segment : fixture.control->segments()) {
        EXPECT_FALSE(segment->look().isSelected);
        // Segments are 24 high, so 8 below the centre is near the bottom edge, where the
        // background shows rather than the label.
        const QPoint inside = segment->geometry().center() + QPoint(0, 8);
        EXPECT_EQ(image.pixelColor(inside), QColor(Qt::black));
    }
    QTest::mouseClick(fixture.control->segments()[0], Qt::LeftButton);
    EXPECT_EQ(fixture.value, 1);
    const QImage selected = fixture.control->grab().toImage();
    EXPECT_EQ(selected.pixelColor(fixture.control->segments()[0]->geometry().center() + QPoint(0, 8)),
              QColor(Qt::red));
}

TEST(SwitchButton, IconsShowUnlessHiddenForAllOrForTheOption) {
    SwitchFixture shown({1, 2});
    SwitchButtonBase::Configuration hidden;
    hidden.hideIcons = true;
    SwitchFixture titlesOnly({1, 2}, 0, hidden);
    // Both switches have the same titles, so a difference in width comes from the icon alone.
    const int withIcon = shown.control->segments()[1]->sizeHint().width();
    const int withoutIcon = titlesOnly.control->segments()[1]->sizeHint().width();
    EXPECT_GT(withIcon, withoutIcon);
    EXPECT_FALSE(shown.control->segments()[1]->look().labelStyle.titleOnly);
    EXPECT_TRUE(titlesOnly.control->segments()[1]->look().labelStyle.titleOnly);
}

TEST(SwitchButton, LongTitlesWidenTheControlAndEverySegmentIsTheControlsHeight) {
    SwitchFixture fixture({1, 2});
    const int before = fixture.control->sizeHint().width();
    using S = SwitchButton<int>;
    int v = 1;
    // These options have no icons while the fixture's do, so the greater width has to come from
    // the longer title.
    S wide(Binding<int>([&] { return v; }, [&](const int& x) { v = x; }),
           {S::Option{1, {QStringLiteral("A much longer title than before"), {}}, {}, false},
            S::Option{2, {QStringLiteral("Option 2"), {}}, {}, false}},
           {});
    wide.adjustSize();
    EXPECT_GT(wide.width(), before);
    for (const SwitchSegment* segment : wide.segments())
        EXPECT_EQ(segment->height(), 24);
}
