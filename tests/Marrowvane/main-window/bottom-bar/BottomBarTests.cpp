/*
 * Drives a BottomBar built on a live model and checks both directions: model changes must reach
 * the columns, captions and start button, while clicks, keys and menu choices must land in the
 * model. The fixture creates the bar after the model and destroys it first. Presence of a column
 * is answered at once, but its visibility and geometry follow an animation, so tests that look at
 * those wait before reading. A few tests at the end of a topic or of the code need no model and
 * exercise a static helper or a single widget directly.
 */
#include "FeedbackRecorder.h"
#include "GatedConverter.h"
#include "Marrowvane/main-window/bottom-bar/AVIFHelp.h"
#include "Marrowvane/main-window/bottom-bar/BottomBar.h"
#include "Marrowvane/main-window/bottom-bar/ColumnCaption.h"
#include "Marrowvane/main-window/bottom-bar/MaxSizeMenu.h"
#include "Marrowvane/main-window/bottom-bar/OutputFolderControl.h"
#include "Marrowvane/main-window/bottom-bar/QualityPicker.h"
#include "Marrowvane/main-window/styles/StyledButton.h"
#include "Marrowvane/main-window/bottom-bar/SwitchButton.h"
#include "Marrowvane/main-window/bottom-bar/TypePicker.h"
#include "MarrowvaneKit/ImageConverter.h"
#include "Marrowvane/model/ConversionTask.h"
#include "ModelTest.h"
#include "platform/bookmarks/Bookmarks.h"
#include "support/RowName.h"

#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QUrlQuery>

namespace {

class BottomBarTest : public ModelTest {
protected:
    // ModelTest::SetUp runs first because the bar is constructed from *model.
    void SetUp() override {
        ModelTest::SetUp();
        bar = std::make_unique<BottomBar>(*model, feedback.manager());
        bar->resize(1000, bar->sizeHint().height());
        bar->show();
    }

    // The bar is released before the base tear-down, so it does not outlive the model it was built
    // on.
    void TearDown() override {
        bar.reset();
        ModelTest::TearDown();
    }

    // Triggers the first action whose text matches exactly, without opening the menu. FAIL only
    // leaves this helper, so after a missing title the calling test still runs on to its own
    // checks.
    void choose(QMenu& menu, const QString& title) {
        for (QAction* action : menu.actions()) {
            if (action->text() == title) {
                action->trigger();
                return;
            }
        }
        FAIL() << "no item " << title.toStdString();
    }

    // Declared before the bar, and so destroyed after it, because the bar is given this recorder's
    // manager.
    FeedbackRecorder feedback;
    std::unique_ptr<BottomBar> bar;
};

// One output type with the optional columns it should have; the name becomes the suffix of the
// test instance.
struct PresenceRow {
    std::string name;
    uti::UTType type;
    bool metadata;
    bool quality;
};

class BottomBarPresence : public BottomBarTest, public ::testing::WithParamInterface<PresenceRow> {};

} // namespace

TEST_P(BottomBarPresence, ColumnsFollowTheOutputType) {
    const PresenceRow& row = GetParam();
    model->setFileType(model->fileType(), row.type);
    EXPECT_EQ(bar->isPresent(BottomBar::Column::metadata), row.metadata);
    EXPECT_EQ(bar->isPresent(BottomBar::Column::quality), row.quality);
    // The AVIF help has no field in the row: it is expected for exactly one type and absent for
    // the others.
    EXPECT_EQ(bar->isAVIFHelpPresent(), row.type == ImageConverter::avifType());
    EXPECT_TRUE(bar->isPresent(BottomBar::Column::format));
    EXPECT_TRUE(bar->isPresent(BottomBar::Column::resizeMode));
    EXPECT_TRUE(bar->isPresent(BottomBar::Column::outputFolder));
    // Once the spring has settled, what is present is what shows.
    QTest::qWait(1200);
    // isVisibleTo asks whether the widget would show if the bar did, so the answer does not depend
    // on the state of the window itself.
    EXPECT_EQ(bar->metadataSwitch()->isVisibleTo(bar.get()), row.metadata);
    EXPECT_EQ(bar->qualityPicker()->isVisibleTo(bar.get()), row.quality);
    EXPECT_EQ(bar->avifHelp()->isVisibleTo(bar.get()), row.type == ImageConverter::avifType());
}

// The rows cover all four combinations of the two flags. PNG, for example, has metadata but no
// quality, WebP has quality but no metadata, and ICO has neither.
INSTANTIATE_TEST_SUITE_P(
    OutputTypes, BottomBarPresence,
    ::testing::Values(PresenceRow{"JPEG", uti::UTType::jpeg(), true, true},
                      PresenceRow{"HEIC", uti::UTType::heic(), true, true},
                      PresenceRow{"TIFF", uti::UTType::tiff(), true, true},
                      PresenceRow{"PNG", uti::UTType::png(), true, false},
                      PresenceRow{"WebP", uti::UTType::webp(), false, true},
                      PresenceRow{"PDF", uti::UTType::pdf(), false, true},
                      PresenceRow{"AVIF", ImageConverter::avifType(), false, true},
                      PresenceRow{"ICO", uti::UTType::ico(), false, false},
                      PresenceRow{"ICNS", uti::UTType::icns(), false, false},
                      PresenceRow{"GIF", uti::UTType::gif(), false, false}),
    [](const auto& row) { return rowName(row); });

TEST_F(BottomBarTest, TypePickerGoesThroughTheModelsTypeChange) {
    // Starts from a video preset so that the last check means something: a picker that wrote only
    // the type would leave this preset in place.
    model->setMaxSize(PixelSize::videoSizes().at(2));
    choose(bar->typePicker()->menu(), QStringLiteral("PNG"));
    EXPECT_EQ(model->fileType(), uti::UTType::png());
    choose(bar->typePicker()->moreMenu(), QStringLiteral("ICO"));
    EXPECT_EQ(model->fileType(), uti::UTType::ico());
    // Entering the icon types moves the preset to the largest icon size.
    EXPECT_EQ(model->maxSize(), PixelSize::icoSizes().back());
}

TEST_F(BottomBarTest, SizeColumnHidesForOriginalAndListsIconSizesForIcons) {
    model->setResizeMode(ResizeMode::original);
    // Custom is selected while the mode is still original, which shows that the resize mode wins:
    // neither the size column nor the custom field is present until the mode changes.
    model->setMaxSize(PixelSize::custom());
    EXPECT_FALSE(bar->isPresent(BottomBar::Column::size));
    EXPECT_FALSE(bar->isCustomSizeFieldPresent());

    model->setResizeMode(ResizeMode::maxLongEdge);
    EXPECT_TRUE(bar->isPresent(BottomBar::Column::size));
    EXPECT_TRUE(bar->isCustomSizeFieldPresent());
    EXPECT_TRUE(bar->maxSizeMenu()->mode().isStandard());

    model->setFileType(model->fileType(), uti::UTType::icns());
    // Stops here if the mode is still standard, because customSizes() on the next line belongs to
    // the list mode.
    ASSERT_FALSE(bar->maxSizeMenu()->mode().isStandard());
    EXPECT_EQ(bar->maxSizeMenu()->mode().customSizes(), PixelSize::icnsSizes());
    EXPECT_FALSE(bar->isCustomSizeFieldPresent());
}

TEST_F(BottomBarTest, CustomSizeFieldStoresWholeNumbersOnlyInTheEnginesRange) {
    model->setResizeMode(ResizeMode::maxWidth);
    model->setMaxSize(PixelSize::custom());
    // The stored 800 is shown as text, while the placeholder stays 1024 whatever is stored.
    model->setCustomMaxSize(800);
    QLineEdit* field = bar->customSizeField();
    EXPECT_EQ(field->text(), QStringLiteral("800"));
    EXPECT_EQ(field->placeholderText(), QStringLiteral("1024"));

    // One edit of the emptied field, and the value that both the model and the field must hold
    // after Return. The rows share one field and run in order, so a refused edit expects the value
    // left by the row before it.
    struct Edit {
        QString text;
        bool pasted;
        qint64 stored;
    };
    // Typed keys the validator refuses do nothing; a paste it refuses is dropped whole.
    const std::vector<Edit> edits = {{"1500", false, 1500}, {"abc", false, 1500}, {"0", false, 1500},
                                     {"", false, 1500},     {"-20", true, 1500},  {"1000000000000", true, 1500},
                                     {"12.5", true, 1500},  {"abc", true, 1500},  {"-7", false, 7}};
    for (const Edit& edit : edits) {
        field->setFocus();
        field->selectAll();
        // Emptying the field first means the new text is judged alone, not joined to the old
        // digits. For the row with no text, Return is then pressed on an empty field, which must
        // bring 1500 back.
        QTest::keyClick(field, Qt::Key_Delete);
        if (edit.pasted)
            field->insert(edit.text); // the validator refuses what it cannot take
        else
            QTest::keyClicks(field, edit.text);
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(model->customMaxSize(), edit.stored) << edit.text.toStdString();
        EXPECT_EQ(field->text(), QString::number(edit.stored)) << edit.text.toStdString();
    }
    // Leaving the field with a half-typed value shows the stored one again.
    bar->activateWindow();
    // Focus moves only take effect in an active window. Without this wait the clearFocus below
    // might send no focus-out, and nothing would be tested.
    ASSERT_TRUE(QTest::qWaitForWindowActive(bar.get()));
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    field->clearFocus();
    // 7 is what the last row of the table stored.
    EXPECT_EQ(field->text(), QStringLiteral("7"));
    EXPECT_GE(field->width(), 40);
    EXPECT_LE(field->width(), 48);
    EXPECT_EQ(field->height(), 24);
}

// Surrounding spaces are accepted and the upper limit is inclusive: 10000000 passes and 10000001
// does not. The last bad value is too large for a 64-bit integer and must give nullopt, not a
// wrapped number.
TEST(BottomBarCustomSize, TextBecomesASizeOnlyWhenAWholeNumberInRange) {
    EXPECT_EQ(BottomBar::customSizeFromText("1024"), 1024);
    EXPECT_EQ(BottomBar::customSizeFromText(" 64 "), 64);
    EXPECT_EQ(BottomBar::customSizeFromText("10000000"), 10'000'000);
    for (const char* bad : {"", "0", "-1", "10000001", "1e3", "12px", "1000000000000000000000"})
        EXPECT_EQ(BottomBar::customSizeFromText(bad), std::nullopt) << bad;
}

TEST_F(BottomBarTest, MetadataSwitchAndItsStruckCaption) {
    model->setFileType(model->fileType(), uti::UTType::jpeg());
    // Sets a known starting state, so that the later click on the second segment is a real change.
    model->setShouldIncludeExif(false);
    EXPECT_TRUE(bar->metadataCaption()->isStruckThrough());
    EXPECT_EQ(bar->metadataCaption()->text(), QStringLiteral("METADATA"));
    const auto& segments = bar->metadataSwitch()->segments();
    // Fatal, because the segments are indexed right below.
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[0]->text(), QStringLiteral("Remove"));
    EXPECT_TRUE(segments[0]->look().isSelected);

    QTest::mouseClick(segments[1], Qt::LeftButton);
    EXPECT_TRUE(model->shouldIncludeExif());
    EXPECT_FALSE(bar->metadataCaption()->isStruckThrough());
    EXPECT_TRUE(bar->metadataSwitch()->segments()[1]->look().isSelected);
    // The recorder has been collecting since set-up, so this also shows that the two model calls
    // above gave no feedback; only the mouse click did.
    EXPECT_EQ(feedback.events, (std::vector<std::string>{"click", "haptic"}));
}

TEST_F(BottomBarTest, QualityCaptionEffectGrowsAsTheQualityFalls) {
    EXPECT_FLOAT_EQ(BottomBar::qualityCaptionArgument(1.0), 0.0f);
    EXPECT_FLOAT_EQ(BottomBar::qualityCaptionArgument(0.5), 1.0f);
    EXPECT_FLOAT_EQ(BottomBar::qualityCaptionArgument(0.1), 1.8f);
    model->setFileType(model->fileType(), uti::UTType::webp());
    // Four pixels into the bar at index 3, halfway down the 24-pixel control. WebP was chosen
    // first because it has a quality column.
    QTest::mouseClick(bar->qualityPicker(), Qt::LeftButton, {}, QPoint(QualityPicker::barLeft(3) + 4, 12));
    EXPECT_DOUBLE_EQ(model->quality(), 0.3);
    ASSERT_TRUE(bar->qualityCaption()->pixellateArgument());
    EXPECT_FLOAT_EQ(*bar->qualityCaption()->pixellateArgument(), 1.4f);
}

TEST_F(BottomBarTest, StartIsDimmedAndDisabledWithoutFilesAndStopShowsWhileConverting) {
    StyledButton* button = bar->startStopButton();
    EXPECT_EQ(button->symbol(), QStringLiteral("play"));
    EXPECT_FALSE(button->isEnabled());
    // A disabled widget ignores the click, so the window state must not move.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(model->windowState(), WindowState::initial);

    importURLsAndWait({makeImage("a.png")});
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->accessibleName(), QStringLiteral("Start Conversion"));

    // The state is set by hand and no conversion runs, so this checks only how the button maps a
    // state to its symbol and name.
    model->setWindowState(WindowState::converting);
    EXPECT_EQ(button->symbol(), QStringLiteral("stop"));
    EXPECT_EQ(button->accessibleName(), QStringLiteral("Stop Conversion"));
    model->setWindowState(WindowState::done);
    EXPECT_EQ(button->symbol(), QStringLiteral("play"));
}

// The gate holds a conversion once it has begun, which gives the test a stable moment to press
// stop. With one thread and three files, only the first can have started by then.
TEST_F(BottomBarTest, StartConvertsTheListAndStopEndsTheRunEarly) {
    GatedConverter gate;
    model->setFileConverter(gate.converter());
    // An empty function keeps the test silent.
    model->setSuccessSound([] {});
    model->setMaxThreadsForTesting(1);
    const auto output = makeFolder("out");
    model->setOutputDestination(OutputDestination::customDirectory(output, bookmarks::createBookmark(output)));
    std::vector<ImageFile> files;
    for (const char* name : {"a.png", "b.png", "c.png"})
        files.emplace_back(makeImage(name), 100, Size{3, 2});
    model->setFiles(files);

    QTest::mouseClick(bar->startStopButton(), Qt::LeftButton);
    // The work starts on another thread, so the check is repeated, with events running in between,
    // for up to five seconds.
    QTRY_COMPARE_WITH_TIMEOUT(gate.started().size(), std::size_t(1), 5000);
    EXPECT_EQ(model->windowState(), WindowState::converting);
    EXPECT_EQ(bar->startStopButton()->symbol(), QStringLiteral("stop"));

    // The same button now stops the run. The task counts as cancelled at once, although its first
    // file is still held at the gate.
    QTest::mouseClick(bar->startStopButton(), Qt::LeftButton);
    ASSERT_TRUE(model->task());
    EXPECT_TRUE(model->task()->isCancelled());
    // Must come before the wait below: the held file has to return before the task can finish.
    gate.releaseAll();
    QTRY_VERIFY_WITH_TIMEOUT(model->task()->isFinished(), 5000);
    // Still one after the task has ended, so the second and third files were never begun.
    EXPECT_EQ(gate.started().size(), 1u);
    EXPECT_EQ(bar->startStopButton()->symbol(), QStringLiteral("play"));
}

TEST_F(BottomBarTest, ColumnsKeepTheirOrderWithCaptionsAboveTheControls) {
    // JPEG together with a resize mode other than original makes all six columns present, so the
    // loop can measure each of them.
    model->setFileType(model->fileType(), uti::UTType::jpeg());
    model->setResizeMode(ResizeMode::maxLongEdge);
    QTest::qWait(1200);
    int previousRight = 0;
    for (BottomBar::Column column : {BottomBar::Column::format, BottomBar::Column::resizeMode,
                                     BottomBar::Column::size, BottomBar::Column::metadata,
                                     BottomBar::Column::quality, BottomBar::Column::outputFolder}) {
        const QRect control = bar->controlGeometry(column);
        // QRect::right() is the last pixel inside the rectangle, so the strict comparison rules
        // out even a one-pixel overlap with the column before.
        EXPECT_GT(control.left(), previousRight) << int(column);
        EXPECT_EQ(control.height(), 24) << int(column);
        EXPECT_LE(control.right(), bar->startStopButton()->x());
        previousRight = control.right();
    }
    EXPECT_GE(bar->controlGeometry(BottomBar::Column::format).left(),
              BottomBar::standardPadding + BottomBar::leadIn);
}

TEST_F(BottomBarTest, EveryControlHasAnAccessibleName) {
    // AVIF with a custom width brings in optional controls such as the help button and the custom
    // size field.
    model->setFileType(model->fileType(), ImageConverter::avifType());
    model->setResizeMode(ResizeMode::maxWidth);
    model->setMaxSize(PixelSize::custom());
    for (QWidget* widget : bar->findChildren<QWidget*>()) {
        // The TabFocus bit is also part of StrongFocus and WheelFocus, so those widgets are
        // checked too; widgets that take focus by click only, or not at all, are skipped.
        if (widget->focusPolicy() & Qt::TabFocus) {
            EXPECT_FALSE(widget->accessibleName().isEmpty()) << widget->metaObject()->className();
        }
    }
}

TEST(AVIFHelpLink, SubjectIsTheApplicationNameAndTheSupportSuffix) {
    const QUrl url = AVIFHelp::mailURL(QUrl(QStringLiteral("mailto:someone@example.org")), QStringLiteral("Marrowvane"));
    EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
    // Fully decoded, so that spaces and the bar compare as plain characters however the link
    // encodes them.
    EXPECT_EQ(QUrlQuery(url).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
              QStringLiteral("Marrowvane | AVIF Support"));
}

TEST(AVIFHelpPopover, ClickTogglesAFixedWidthPopover) {
    AVIFHelp help;
    help.show();
    QTest::mouseClick(help.button(), Qt::LeftButton, {}, QPoint(1, help.button()->height() / 2));
    // Fatal, because popover() is dereferenced next.
    ASSERT_TRUE(help.isPopoverPresented());
    EXPECT_EQ(help.popover()->width(), AVIFHelp::popoverWidth);
    help.setPopoverPresented(false);
    EXPECT_FALSE(help.isPopoverPresented());
}

TEST(ColumnCaptionLook, PixellateLeavesTheCaptionAtZeroAndCoarsensItAsTheArgumentGrows) {
    ColumnCaption caption(QStringLiteral("Quality"));
    caption.resize(caption.sizeHint());
    EXPECT_EQ(caption.text(), QStringLiteral("QUALITY"));
    const QImage plain = caption.grab().toImage();
    caption.setPixellateArgument(0.0f);
    // Zero must be a true no-op: the picture has to match, pixel for pixel, the one taken before
    // an argument was set.
    EXPECT_EQ(caption.grab().toImage(), plain);
    // The argument that a quality of 0.1 produces.
    caption.setPixellateArgument(1.8f);
    const QImage coarse = caption.grab().toImage();
    EXPECT_NE(coarse, plain);
    // Blocks: neighbouring pixels inside a block share one colour, so the coarse
    // caption has fewer distinct horizontal changes than the plain one.
    auto changes = [](const QImage& image) {
        // Counts the places where a pixel differs from its left neighbour, which is why x starts
        // at 1. A row AABB adds 1 and a row ABAB adds 3.
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 1; x < image.width(); ++x)
                count += image.pixel(x, y) != image.pixel(x - 1, y);
        return count;
    };
    EXPECT_LT(changes(coarse), changes(plain));
}
