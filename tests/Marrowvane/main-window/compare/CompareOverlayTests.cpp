// The compare view in the main window's image area: shown while a file is compared,
// closed by Escape from anywhere in the window and by a click its gestures leave, and
// kept (with its divider) when the compared file changes.
#include "EventLoop.h"
#include "ModelTest.h"

#include "Marrowvane/main-window/compare/CompareOverlay.h"
#include "Marrowvane/main-window/compare/CompareView.h"
#include "Marrowvane/main-window/ImageArea.h"

#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

class CompareOverlayTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        importURLsAndWait({makeImage("a.png", 400, 300), makeImage("b.png", 300, 400)});
        window.resize(800, 600);
        // The window is the parent of the layout, the area and the field and deletes them, so the
        // raw pointers below own nothing.
        auto* layout = new QVBoxLayout(&window);
        area = new ImageArea(*model, &window);
        field = new QLineEdit(&window);
        layout->addWidget(area);
        layout->addWidget(field);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Null while no file is compared. Ask again after each change of the model, since the overlay
    // goes away when comparing ends.
    CompareView* compareView() const {
        return area->compareOverlay() ? &area->compareOverlay()->compareView() : nullptr;
    }

    QWidget window;
    ImageArea* area = nullptr;
    QLineEdit* field = nullptr;
};

TEST_F(CompareOverlayTest, EscapeClosesFromAnywhereInTheWindow) {
    model->setComparingFile(model->files()[0]);
    ASSERT_NE(compareView(), nullptr);
    EXPECT_EQ(compareView()->geometry(), area->compareOverlay()->rect());
    // The field lies outside the image area, so the key does not pass through the compare view on
    // its way.
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(model->comparingFile().has_value());
    EXPECT_EQ(area->compareOverlay(), nullptr);
}

TEST_F(CompareOverlayTest, ClickBesideTheImageCloses) {
    model->setComparingFile(model->files()[0]);
    ASSERT_NE(compareView(), nullptr);
    // Neither test image is wider than 400 and images are not enlarged at zoom 1, so in an area
    // nearly 800 wide x 5 is beside the image.
    QTest::mouseClick(compareView(), Qt::LeftButton, {}, QPoint(5, compareView()->height() / 2));
    EXPECT_FALSE(model->comparingFile().has_value());
}

TEST_F(CompareOverlayTest, AnotherFileKeepsTheViewAndItsDivider) {
    model->setComparingFile(model->files()[0]);
    // A QPointer turns null when its widget is deleted, so the comparison below also catches a new
    // view that happens to get the old address.
    QPointer<CompareView> view = compareView();
    ASSERT_NE(view, nullptr);
    // Moves the divider off its starting place, so that a reset would show.
    view->nudgeDivider(-0.25);
    const double position = view->positionX();
    model->showNextFile(model->files()[0]);
    ASSERT_EQ(compareView(), view.data());
    EXPECT_EQ(view->file(), model->files()[1]);
    EXPECT_DOUBLE_EQ(view->positionX(), position);
}
