/*
 * Checks the windows around the main one, namely settings, supported formats and about, and how
 * the application opens, reuses and discards them. Tests of the whole application launch a
 * MarrowvaneApp and ask it for windows by id. The others build one view alone, find its controls
 * by object name and operate them with mouse and key events. Settings live in a store that view
 * and model both read, so a change made on one side must show on the other. Callbacks, the sound
 * factory and installed translators are replaced or cleared by the tests so that nothing carries
 * over.
 */
#include "EventLoop.h"
#include "ModelTest.h"

#include "Marrowvane/shell/AboutView.h"
#include "Marrowvane/shell/AppDelegate.h"
#include "Marrowvane/resources/LinkAddresses.h"
#include "Marrowvane/shell/MarrowvaneApp.h"
#include "Marrowvane/shell/ReviewStar.h"
#include "Marrowvane/shell/SettingsView.h"
#include "Marrowvane/resources/Sound.h"
#include "Marrowvane/resources/SoundPlayer.h"
#include "Marrowvane/shell/SupportedImageFormats.h"
#include "Marrowvane/resources/Translations.h"
#include "MarrowvaneKit/ImageConverter.h"
#include "platform/ui/SegmentedControl.h"

#include <QCheckBox>
#include <QCollator>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolButton>
#include <QTranslator>

namespace {

namespace fs = std::filesystem;

class ShellWindowsTest : public ModelTest {
protected:
    void SetUp() override {
        // The base fixture comes first, since the setting below is written to the store it
        // provides.
        ModelTest::SetUp();
        // Never asks about automatic update checks here.
        store().setBool("automaticallyChecksForUpdates", false);
    }
};

TEST_F(ShellWindowsTest, EachWindowExistsOnceAtItsSizeAndComesBackFreshAfterClosing) {
    MarrowvaneApp app;
    app.launch();
    QWidget* main = app.window(MarrowvaneApp::mainWindowId);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->windowTitle(), "Marrowvane");
    // The content area is 720 by 480; the menu bar's height comes on top and depends on the style,
    // so it is asked for.
    EXPECT_EQ(main->size(), QSize(720, 480) + QSize(0, static_cast<QMainWindow*>(main)->menuBar()->sizeHint().height()));
    EXPECT_GE(main->minimumSizeHint().width(), 720);
    EXPECT_GE(main->minimumSizeHint().height(), 480);
    ASSERT_NE(app.appDelegate().servicesProvider(), nullptr) << "made once launching has finished";

    struct Row {
        QString id;
        QSize size;
        // A fixed window has its maximum equal to its minimum; the others may grow but not shrink.
        bool isFixed;
    };
    for (const Row& row : {Row{"about", {320, 352}, true}, Row{"formats", {420, 300}, false},
                           Row{"settings", {360, 168}, true}}) {
        QWidget* first = app.openWindow(row.id);
        ASSERT_NE(first, nullptr) << row.id.toStdString();
        EXPECT_EQ(first->size(), row.size) << row.id.toStdString();
        EXPECT_EQ(first->minimumSize(), row.size) << row.id.toStdString();
        // Compared with the flag in both directions, so a formats window that could not grow would
        // fail too.
        EXPECT_EQ(first->maximumSize() == row.size, row.isFixed) << row.id.toStdString();
        EXPECT_EQ(app.openWindow(row.id), first) << "raised, not made again";
        // Lightness runs from 0 to 255, so a value below 60 is a dark background whatever its
        // exact colour.
        EXPECT_EQ(first->palette().color(QPalette::Window).lightness() < 60, true) << "dark";
        QPointer<QWidget> closed(first);
        first->close();
        // Deletion after closing may wait for the event loop, so the pointer is watched instead of
        // checked at once.
        ASSERT_TRUE(runEventLoopUntil([&] { return closed.isNull(); }));
        // The id has to be forgotten with the window, or the next request would raise a deleted
        // one.
        EXPECT_EQ(app.window(row.id), nullptr);
        EXPECT_NE(app.openWindow(row.id), nullptr);
    }
}

TEST_F(ShellWindowsTest, AnOpenEventWhileOnlyAboutIsOpenGoesToAFreshMainWindow) {
    const fs::path image = makeImage("opened.png");
    MarrowvaneApp app;
    app.launch();
    // Opened before the main window closes, so the application is never left without a window.
    app.openWindow(MarrowvaneApp::aboutWindowId);
    QPointer<QWidget> main(app.window(MarrowvaneApp::mainWindowId));
    main->close();
    ASSERT_TRUE(runEventLoopUntil([&] { return main.isNull(); }));

    ViewModel& model = app.appDelegate().viewModel();
    bool finished = false;
    // Connected before the open request, so that a quick import cannot finish unnoticed.
    QObject::connect(&model, &ViewModel::importFinished, [&] { finished = true; });
    app.open({"marrowvane://ignored", QString::fromStdString("file://" + image.string())});
    // The main window must be back as soon as the request returns, not only after the import.
    EXPECT_NE(app.window(MarrowvaneApp::mainWindowId), nullptr);
    ASSERT_TRUE(runEventLoopUntil([&] { return finished; }));
    ASSERT_EQ(model.files().size(), 1u);
    EXPECT_EQ(model.files()[0].url, image);
}

// --- Settings -----------------------------------------------------------------

class CountingPlayer : public SoundPlayer {
public:
    // The counter belongs to the fixture; the players only add to it.
    explicit CountingPlayer(int* plays) : plays_(plays) {}
    void setVolume(float) override {}
    void play() override {
        ++*plays_;
        // Ends within the call itself, so unlike a real player it needs no event loop and no test
        // has to end it.
        emit ended();
    }

private:
    int* plays_;
};

class SettingsViewTest : public ShellWindowsTest {
protected:
    void SetUp() override {
        ShellWindowsTest::SetUp();
        Sound::setPlayerFactoryForTesting(
            [this](const QUrl&) -> std::unique_ptr<SoundPlayer> { return std::make_unique<CountingPlayer>(&clicks); });
    }
    void TearDown() override {
        // The factory refers to the fixture's counter, so it is taken out before the fixture goes.
        Sound::setPlayerFactoryForTesting(nullptr);
        ShellWindowsTest::TearDown();
    }
    int clicks = 0;
};

TEST_F(SettingsViewTest, TogglesStoreTheirKeysAndClickOnlyWhileSoundIsOn) {
    SettingsView view;
    view.show();
    // Each box carries its storage key as object name, so one string finds the control and its
    // stored value.
    auto box = [&](const char* key) { return view.findChild<QCheckBox*>(key); };
    // On the box itself: the label's hit area ends with its text.
    auto click = [&](const char* key) { QTest::mouseClick(box(key), Qt::LeftButton, {}, QPoint(8, box(key)->height() / 2)); };
    // Nothing has been stored yet, so these are the defaults: sound on, the other two off.
    EXPECT_TRUE(box("isSoundFXEnabled")->isChecked());
    EXPECT_FALSE(box("isOpenOutputDirectoryAfterConversionEnabled")->isChecked());
    EXPECT_FALSE(box("shouldPreserveFolderStructure")->isChecked());

    click("shouldPreserveFolderStructure");
    EXPECT_TRUE(store().boolForKey("shouldPreserveFolderStructure", false));
    EXPECT_TRUE(model->shouldPreserveFolderStructure()) << "the model reads the same key";
    EXPECT_EQ(clicks, 1);

    click("isSoundFXEnabled");
    EXPECT_FALSE(store().boolForKey("isSoundFXEnabled", true));
    // Switching sound off is silent, because the new value is stored before the click sound is
    // asked for.
    EXPECT_EQ(clicks, 1) << "the click reads the value just stored";

    box("isOpenOutputDirectoryAfterConversionEnabled")->setFocus();
    // The space key must store the value just as the mouse does; sound is still off, so the count
    // stays at 1.
    QTest::keyClick(box("isOpenOutputDirectoryAfterConversionEnabled"), Qt::Key_Space);
    EXPECT_TRUE(model->isOpenOutputDirectoryAfterConversionEnabled());
    EXPECT_EQ(clicks, 1);

    click("isSoundFXEnabled");
    EXPECT_EQ(clicks, 2) << "switching sound on clicks";

    // Changed behind the view's back through the model; the box has to follow the store.
    model->setShouldPreserveFolderStructure(false);
    EXPECT_FALSE(box("shouldPreserveFolderStructure")->isChecked()) << "shows the store, keeps nothing";
}

// --- Supported formats ----------------------------------------------------------

TEST(SupportedImageFormatsTest, RowsAreSortedByTheLocalesComparisonAndKeepDuplicates) {
    using uti::UTType;
    // PNG is passed twice, in places that are not next to each other, to show that neither entry
    // is merged away.
    const auto rows =
        SupportedImageFormats::makeRows({UTType::png(), UTType::jpeg(), UTType::heic(), UTType::png(), UTType::bmp()});
    ASSERT_EQ(rows.size(), 5u);
    // Uses the same kind of locale comparison as the rows, so the test holds whatever language the
    // descriptions are in. Equal neighbours are allowed, as the two PNG rows compare as 0.
    QCollator collator;
    for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_LE(collator.compare(rows[i - 1].type.localizedDescription(), rows[i].type.localizedDescription()), 0);
    EXPECT_NE(rows[0].id, rows[1].id);
    std::set<QUuid> ids;
    for (const auto& row : rows)
        ids.insert(row.id);
    EXPECT_EQ(ids.size(), 5u) << "each row its own identity, duplicates included";
}

TEST(SupportedImageFormatsTest, OpensOnOutputAndTheCountFollowsTheShownList) {
    SupportedImageFormats window;
    window.show();
    auto* table = window.findChild<QTableWidget*>("formatTable");
    auto* count = window.findChild<QLabel*>("formatCount");
    auto* picker = window.findChild<ui::SegmentedControl*>("formatType");
    ASSERT_TRUE(table && count && picker);
    // Index 0 is input and index 1 is output; the window starts on the second.
    EXPECT_EQ(picker->currentIndex(), 1);
    EXPECT_EQ(window.formatType(), SupportedImageFormats::Format::output);

    const auto outputs = ImageConverter::supportedOutputTypes();
    EXPECT_EQ(table->rowCount(), int(outputs.size()));
    EXPECT_EQ(count->text(), QString("%1 Formats").arg(outputs.size()));
    QStringList extensions;
    for (int row = 0; row < table->rowCount(); ++row)
        extensions << table->item(row, 1)->text();
    EXPECT_EQ(extensions.count("avif"), 1) << "the engine's own route, listed once";
    EXPECT_EQ(extensions.count("webp"), 1) << "the engine's own route, listed once";
    // A set drops repeats, so equal sizes mean that no extension is listed twice.
    EXPECT_EQ(QSet<QString>(extensions.begin(), extensions.end()).size(), extensions.size()) << extensions.join(' ').toStdString();
    EXPECT_EQ(table->horizontalHeaderItem(0)->text(), "Format");
    EXPECT_EQ(table->horizontalHeaderItem(1)->text(), "Extension");
    EXPECT_EQ(table->columnWidth(1), 80);

    picker->setFocus();
    // Moves the picker from index 1 to index 0, and table and count must follow without further
    // calls.
    QTest::keyClick(picker, Qt::Key_Left);
    EXPECT_EQ(window.formatType(), SupportedImageFormats::Format::input);
    const auto inputs = ImageConverter::supportedInputTypes();
    EXPECT_EQ(table->rowCount(), int(inputs.size()));
    EXPECT_EQ(count->text(), QString("%1 Formats").arg(inputs.size()));
}

TEST(SupportedImageFormatsTest, EmptyExtensionsAndASelectionKeptAcrossTheSwitch) {
    using uti::UTType;
    // The first list holds the inputs, the second the outputs. A folder type has no file
    // extension, which provides the empty cell looked for below.
    SupportedImageFormats window({UTType::png(), UTType::folder()}, {UTType::jpeg(), UTType::png(), UTType::gif()});
    auto* table = window.findChild<QTableWidget*>("formatTable");
    // Shown before the click, because the position of a row is known only once the table is laid
    // out.
    window.show();
    table->selectRow(0);
    // Ctrl adds the third row to the first instead of replacing it, leaving two separate rows
    // selected.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      table->visualRect(table->model()->index(2, 0)).center());
    EXPECT_EQ(table->selectionModel()->selectedRows().size(), 2);

    window.setFormatType(SupportedImageFormats::Format::input);
    // PNG stands in both lists, yet no input row may appear selected.
    EXPECT_TRUE(table->selectionModel()->selectedRows().isEmpty());
    bool foundEmpty = false;
    // Searches all rows, since the position of the folder type depends on the sorting.
    for (int row = 0; row < table->rowCount(); ++row)
        foundEmpty |= table->item(row, 1)->text().isEmpty();
    EXPECT_TRUE(foundEmpty) << "a type without extension shows an empty cell";
    EXPECT_EQ(window.findChild<QLabel*>("formatCount")->text(), "2 Formats");

    window.setFormatType(SupportedImageFormats::Format::output);
    EXPECT_EQ(table->selectionModel()->selectedRows().size(), 2) << "the selection is not changed by the switch";
}

TEST(SupportedImageFormatsTest, TheCountIsARealPluralInEnglishAndGerman) {
    using uti::UTType;
    // Builds a new window for each count, so its text is made with the translators installed at
    // that moment.
    const auto countFor = [](std::vector<UTType> outputs) {
        SupportedImageFormats window({}, outputs);
        return window.findChild<QLabel*>("formatCount")->text();
    };
    struct Row {
        const char* locale;
        QString one;
        QString three;
    };
    // One and three cover both plural forms. German shows the difference between them only in the
    // ending, "Format" and "Formate".
    for (const Row& row : {Row{"en_US", "1 Format", "3 Formats"}, Row{"de_DE", "1 Format", "3 Formate"}}) {
        Translations::install(*QCoreApplication::instance(), QLocale(QString::fromLatin1(row.locale)));
        EXPECT_EQ(countFor({UTType::png()}), row.one) << row.locale;
        EXPECT_EQ(countFor({UTType::png(), UTType::jpeg(), UTType::gif()}), row.three) << row.locale;
        // Run after each locale, so German does not stay in force for later tests.
        for (auto* translator : QCoreApplication::instance()->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly)) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
}

// --- About ------------------------------------------------------------------------

class AboutViewTest : public ShellWindowsTest {
protected:
    // Builds the view with callbacks that record requests and with a fixed version and build
    // number, so the tests can compare exact text.
    std::unique_ptr<AboutView> makeView() {
        AboutView::Environment environment;
        environment.openWindow = [this](const QString& id) { openedWindows.push_back(id); };
        environment.openURL = [this](const QUrl& url) { openedURLs.push_back(url); };
        environment.appVersion = "1.2";
        environment.appBundle = "45";
        auto view = std::make_unique<AboutView>(std::move(environment));
        view->show();
        // An ASSERT cannot be used here, as it returns without a value and this function has to
        // return the view.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        return view;
    }
    std::vector<QString> openedWindows;
    std::vector<QUrl> openedURLs;
};

TEST_F(AboutViewTest, VersionLineSetsTheBuildNumberInRegularWeight) {
    auto view = makeView();
    QTextDocument document;
    // The label holds rich text, so it is parsed into a document to compare words and weights
    // apart from the markup.
    document.setHtml(view->versionLabel()->text());
    EXPECT_EQ(document.toPlainText(), "Version 1.2 (45)");
    const QString text = document.toPlainText();
    // Finds the piece of uniformly formatted text that covers a position, from its start up to but
    // not including its end. Only the first block is searched, and -1 means that nothing covers
    // the position. In "Version 1.2 (45)" the build number starts at position 12.
    auto weightAt = [&](int position) {
        for (QTextBlock::iterator it = document.begin().begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.position() <= position && position < fragment.position() + fragment.length())
                return fragment.charFormat().fontWeight();
        }
        return -1;
    };
    EXPECT_EQ(weightAt(int(text.indexOf("Version"))), QFont::DemiBold);
    EXPECT_EQ(weightAt(int(text.indexOf("(45)"))), QFont::Normal);
    EXPECT_EQ(view->size(), QSize(320, 352));
    EXPECT_EQ(view->minimumSize(), view->maximumSize()) << "cannot be resized";
}

TEST_F(AboutViewTest, StarTurnsWhileHoveredAndOpensTheReviewPage) {
    auto view = makeView();
    ReviewStar* star = view->reviewStar();
    EXPECT_EQ(star->currentColor(), QColor(142, 142, 147));
    // The right edge of a rectangle is its left plus its width minus one, so in a view 320 wide
    // the star must end at 319.
    EXPECT_EQ(star->mapTo(view.get(), star->rect().topRight()).x(), view->width() - 1) << "top trailing corner";
    EXPECT_EQ(star->mapTo(view.get(), QPoint()).y(), 0);

    // Sent by hand, so the result does not depend on where the real pointer is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(star, &enter);
    EXPECT_TRUE(star->isHovering());
    // The colour changes over time, so the test waits up to two seconds for the exact end value.
    ASSERT_TRUE(runEventLoopUntil([&] { return star->currentColor() == QColor(Qt::white); }, std::chrono::seconds(2)));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(star, &leave);
    // Leaving must bring back the very grey it started from.
    ASSERT_TRUE(runEventLoopUntil([&] { return star->currentColor() == QColor(142, 142, 147); }, std::chrono::seconds(2)));

    QTest::mouseClick(star, Qt::LeftButton);
    star->setFocus();
    QTest::keyClick(star, Qt::Key_Space);
    // Two entries: one from the mouse and one from the space key.
    EXPECT_EQ(openedURLs, (std::vector<QUrl>{LinkAddresses::reviewURL(), LinkAddresses::reviewURL()}));
}

TEST_F(AboutViewTest, ButtonsOpenTheFormatsWindowAndToggleTheAcknowledgements) {
    auto view = makeView();
    auto* formats = view->findChild<QToolButton*>("supportedImageFormats");
    auto* acknowledgements = view->findChild<QToolButton*>("acknowledgements");
    ASSERT_TRUE(formats && acknowledgements);
    QTest::mouseClick(formats, Qt::LeftButton);
    EXPECT_EQ(openedWindows, std::vector<QString>{"formats"});

    QTest::mouseClick(acknowledgements, Qt::LeftButton);
    // The sheet is looked up only once it is visible, and the checks inside it need it to exist.
    ASSERT_TRUE(view->isAcknowledgementsVisible());
    auto* sheet = view->findChild<QDialog*>("acknowledgementsSheet");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->width(), 240);
    EXPECT_TRUE(sheet->findChild<QLabel*>("acknowledgementsText")->text().contains("libvips"));
    QTest::mouseClick(sheet->findChild<QPushButton*>("ok"), Qt::LeftButton);
    EXPECT_FALSE(view->isAcknowledgementsVisible());

    // Calls the button directly, so no mouse event has to get past the open sheet.
    acknowledgements->click();
    ASSERT_TRUE(view->isAcknowledgementsVisible());
    acknowledgements->click();
    EXPECT_FALSE(view->isAcknowledgementsVisible()) << "a second click closes the sheet";

    auto* heart = view->findChild<QToolButton*>("heartLink");
    // The view is 352 high, so its last row is 351 and the heart has to end at 339 to leave 12
    // below it.
    EXPECT_EQ(heart->mapTo(view.get(), heart->rect().bottomLeft()).y() + 12, view->height() - 1)
        << "the footer sits on the bottom edge, padded 12";
}

} // namespace
