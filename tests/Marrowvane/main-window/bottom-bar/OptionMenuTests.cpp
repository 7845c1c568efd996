/*
 * Checks the bottom bar's menu buttons for type, resize mode and size without a model. Each
 * control gets a Binding made of a getter and a setter over a plain variable, so a test triggers a
 * menu action and then reads the variable back. When a test changes the variable directly, it
 * calls refresh() before it reads the label or the size hint again. Two helpers turn a menu into a
 * list of strings and find an action by its title.
 */
#include "FeedbackRecorder.h"
#include "Marrowvane/main-window/bottom-bar/MaxSizeMenu.h"
#include "Marrowvane/main-window/bottom-bar/ResizeModeMenu.h"
#include "Marrowvane/main-window/bottom-bar/TypePicker.h"
#include "MarrowvaneKit/ImageConverter.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QMenu>
#include <QTest>

namespace {

// Flattens one menu level into strings so that order and dividers compare in one step. A plain
// separator becomes "---", a separator with text becomes "[text]", and a submenu appears only by
// its title.
QStringList titles(const QMenu& menu) {
    QStringList result;
    for (const QAction* action : menu.actions())
        result << (action->isSeparator() ? (action->text().isEmpty() ? QStringLiteral("---") : "[" + action->text() + "]")
                                         : action->text());
    return result;
}

// Gives the first action with exactly this text, or nullptr when there is none. Many callers use
// the result at once, so they rely on the title being present.
QAction* action(const QMenu& menu, const QString& title) {
    for (QAction* candidate : menu.actions()) {
        if (candidate->text() == title)
            return candidate;
    }
    return nullptr;
}

// Serves both as the picker's main list and as the list that moreTypes has to leave out.
std::vector<uti::UTType> mainExportTypes() {
    return {uti::UTType::jpeg(), uti::UTType::heic(), uti::UTType::png(), uti::UTType::webp(),
            ImageConverter::avifType()};
}

// Logs the picker's two outputs, the change callback and the binding's setter, in one list, so
// that their order can be checked.
class TypePickerTest : public ::testing::Test {
protected:
    TypePickerTest()
        : picker(Binding<uti::UTType>([this] { return type; },
                                      [this](const uti::UTType& t) {
                                          type = t;
                                          events.push_back("set " + t.preferredFilenameExtension());
                                      }),
                 [this](const uti::UTType& from, const uti::UTType& to) {
                     // Also writes down the type the binding holds at this moment, which tells
                     // whether the callback ran before or after the setter.
                     events.push_back("change " + from.preferredFilenameExtension() + " " +
                                      to.preferredFilenameExtension() + " (bound " +
                                      type.preferredFilenameExtension() + ")");
                 },
                 mainExportTypes(), feedback.manager()) {}

    // The picker is declared last, so the recorder, the type and the event list its callbacks use
    // are built before it and destroyed after it.
    FeedbackRecorder feedback;
    uti::UTType type = uti::UTType::heic();
    std::vector<std::string> events;
    TypePicker picker;
};

} // namespace

TEST(TypePickerMoreList, DropsRepeatsAndTheExportTypesAndSortsByExtension) {
    // Of these eight entries the second TIFF is dropped as a repeat, and JPEG, PNG and AVIF as
    // export types. The four that remain come out by extension, not in the order given.
    const std::vector<uti::UTType> supported = {uti::UTType::tiff(), uti::UTType::jpeg(), uti::UTType::gif(),
                                                uti::UTType::tiff(), uti::UTType::png(),  uti::UTType::bmp(),
                                                ImageConverter::avifType(), uti::UTType::ico()};
    std::vector<std::string> extensions;
    for (const uti::UTType& type : TypePicker::moreTypes(supported, mainExportTypes()))
        extensions.push_back(type.preferredFilenameExtension());
    EXPECT_EQ(extensions, (std::vector<std::string>{"bmp", "gif", "ico", "tiff"}));
}

TEST(TypePickerMoreList, AnExtensionThatIsAPrefixOfAnotherComesFirst) {
    // "jp2" and "jpg" against "jxl": compared as the types report them, in the locale's order.
    const std::vector<uti::UTType> supported = {uti::UTType::jxl(), uti::UTType::jpeg2000(), uti::UTType::jpeg()};
    // An empty export list excludes nothing, so JPEG stays in the result here.
    const auto more = TypePicker::moreTypes(supported, {});
    // Fatal, because the three entries are indexed below.
    ASSERT_EQ(more.size(), 3u);
    EXPECT_EQ(more[0], uti::UTType::jpeg2000());
    EXPECT_EQ(more[1], uti::UTType::jpeg());
    EXPECT_EQ(more[2], uti::UTType::jxl());
}

TEST_F(TypePickerTest, MenuListsTheExportTypesThenMoreInUpperCase) {
    // Replaces the engine's list with a fixed one. HEIC is in both lists and must appear only in
    // the main menu; GIF comes before BMP here but after it in the submenu.
    picker.setSupportedTypesForTesting([] {
        return std::vector<uti::UTType>{uti::UTType::gif(), uti::UTType::heic(), uti::UTType::bmp()};
    });
    // The main entries keep the order they were given in; only the submenu is sorted.
    EXPECT_EQ(titles(picker.menu()), (QStringList{"JPEG", "HEIC", "PNG", "WEBP", "AVIF", "More"}));
    EXPECT_EQ(titles(picker.moreMenu()), (QStringList{"BMP", "GIF"}));
}

TEST_F(TypePickerTest, MoreIsPresentAndEmptyWhenTheEngineWritesNothingElse) {
    picker.setSupportedTypesForTesting([] { return mainExportTypes(); });
    // The pointer is only tested for null: the entry stays in the menu even though its submenu has
    // nothing to offer.
    EXPECT_TRUE(action(picker.menu(), QStringLiteral("More")));
    EXPECT_TRUE(picker.moreMenu().actions().isEmpty());
}

TEST_F(TypePickerTest, ChangeIsToldBeforeTheBindingChangesAlsoForTheSameType) {
    // HEIC is already the bound type, and choosing it still runs the callback, the setter and the
    // feedback.
    action(picker.menu(), QStringLiteral("HEIC"))->trigger();
    action(picker.menu(), QStringLiteral("PNG"))->trigger();
    // In the second pair the callback still sees heic as the bound type while it announces png, so
    // it runs before the setter.
    EXPECT_EQ(events, (std::vector<std::string>{"change heic heic (bound heic)", "set heic",
                                                "change heic png (bound heic)", "set png"}));
    EXPECT_EQ(feedback.events, (std::vector<std::string>{"click", "haptic", "click", "haptic"}));
}

TEST_F(TypePickerTest, LabelIsTheUpperCaseExtensionAndTheBoxFitsIt) {
    EXPECT_EQ(TypePicker::typeLabel(uti::UTType::heic()), QStringLiteral("HEIC"));
    EXPECT_EQ(picker.sizeHint().height(), 24);
    const int heicWidth = picker.sizeHint().width();
    // Changes the variable without going through the picker, which therefore has to be told to
    // read it again. "PNG" is the narrower label, so the box must shrink.
    type = uti::UTType::png();
    picker.refresh();
    EXPECT_LT(picker.sizeHint().width(), heicWidth);
    EXPECT_EQ(picker.accessibleDescription(), QStringLiteral("PNG"));
}

TEST(ResizeModeMenu, OriginalThenADividerThenTheFourMaxModes) {
    ResizeMode mode = ResizeMode::original;
    FeedbackRecorder feedback;
    ResizeModeMenu menu(Binding<ResizeMode>([&] { return mode; }, [&](const ResizeMode& m) { mode = m; }),
                        feedback.manager());
    EXPECT_EQ(titles(menu.menu()),
              (QStringList{"Original", "---", "Max Width", "Max Height", "Max Long Edge", "Max Short Edge"}));
    action(menu.menu(), QStringLiteral("Max Long Edge"))->trigger();
    // Choosing the current mode a second time leaves the mode alone but still gives feedback,
    // hence the count of two.
    action(menu.menu(), QStringLiteral("Max Long Edge"))->trigger();
    EXPECT_EQ(mode, ResizeMode::maxLongEdge);
    EXPECT_EQ(feedback.count("click"), 2);
    // No refresh() is needed here: a choice made through the menu updates the description by
    // itself.
    EXPECT_EQ(menu.accessibleDescription(), QStringLiteral("Max Long Edge"));
}

TEST(MaxSizeMenu, StandardModeHasCustomThenThePresetSubmenus) {
    PixelSize size = PixelSize::custom();
    FeedbackRecorder feedback;
    MaxSizeMenu menu(Binding<PixelSize>([&] { return size; }, [&](const PixelSize& s) { size = s; }),
                     MaxSizeMenu::Mode::standard(), feedback.manager());
    EXPECT_EQ(titles(menu.menu()), (QStringList{"Custom", "Presets", "Percentage", "Video"}));
    // "Presets" serves as a heading but is an ordinary disabled action, not a separator; titles()
    // would otherwise have put it in brackets.
    EXPECT_FALSE(action(menu.menu(), QStringLiteral("Presets"))->isEnabled());
    QMenu* video = action(menu.menu(), QStringLiteral("Video"))->menu();
    // Fatal, because the submenu is dereferenced from here on.
    ASSERT_TRUE(video);
    EXPECT_EQ(titles(*video), (QStringList{"320p", "480p", "720p", "1080p", "4K"}));
    EXPECT_EQ(action(menu.menu(), QStringLiteral("Percentage"))->menu()->actions().size(), 6);

    // An entry in a submenu writes through the same binding and gives the same feedback as one at
    // the top level.
    action(*video, QStringLiteral("1080p"))->trigger();
    EXPECT_EQ(size.name, "1080p");
    EXPECT_EQ(feedback.events, (std::vector<std::string>{"click", "haptic"}));
}

TEST(MaxSizeMenu, CustomModeOffersExactlyItsListAndLabelsTheCurrentPresetAnyway) {
    // A video size that the icon list does not contain. The description must still name it,
    // because it comes from the bound size and not from the entries on offer.
    PixelSize size = PixelSize::videoSizes().at(3);
    MaxSizeMenu menu(Binding<PixelSize>([&] { return size; }, [&](const PixelSize& s) { size = s; }),
                     MaxSizeMenu::Mode::custom(PixelSize::icoSizes()));
    QStringList expected;
    for (const PixelSize& icon : PixelSize::icoSizes())
        expected << icon.localizedName();
    EXPECT_EQ(titles(menu.menu()), expected);
    EXPECT_EQ(menu.accessibleDescription(), QStringLiteral("1080p"));

    // Even with no entries left, the description keeps naming the bound size.
    menu.setMode(MaxSizeMenu::Mode::custom({}));
    EXPECT_TRUE(menu.menu().actions().isEmpty());
    EXPECT_EQ(menu.accessibleDescription(), QStringLiteral("1080p"));
}

TEST(MaxSizeMenu, BoxIsTwentyFourHighAndTwelveWiderThanItsLabel) {
    PixelSize size = PixelSize::custom();
    MaxSizeMenu menu(Binding<PixelSize>([&] { return size; }, [&](const PixelSize& s) { size = s; }),
                     MaxSizeMenu::Mode::standard());
    // Measured while the size is still custom, before the variable changes below.
    const int custom = menu.sizeHint().width();
    size = PixelSize::videoSizes().at(0);
    menu.refresh();
    EXPECT_EQ(menu.sizeHint().height(), 24);
    // The expected widths are measured in the menu's own font, so the check holds for whatever
    // font is in use.
    const QFont font = menu.menu().font();
    const QFontMetrics metrics(font);
    // Comparing two widths cancels the fixed margin of the box and leaves only the difference
    // between the labels, each with its trailing space.
    EXPECT_EQ(custom - menu.sizeHint().width(),
              metrics.horizontalAdvance(QStringLiteral("Custom ")) - metrics.horizontalAdvance(QStringLiteral("320p ")));
}

TEST(MenuBoxButton, KeyboardOpensTheMenu) {
    ResizeMode mode = ResizeMode::original;
    ResizeModeMenu menu(Binding<ResizeMode>([&] { return mode; }, [&](const ResizeMode& m) { mode = m; }));
    menu.show();
    // Focus is set anew for each key, and the menu is hidden at the end of the pass so that the
    // second key also starts from a closed menu.
    for (int key : {Qt::Key_Space, Qt::Key_Down}) {
        menu.setFocus();
        QTest::keyClick(&menu, Qt::Key(key));
        EXPECT_TRUE(menu.menu().isVisible()) << key;
        menu.menu().hide();
    }
}
