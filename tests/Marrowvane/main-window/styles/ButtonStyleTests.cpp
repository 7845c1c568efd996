/*
 * Checks the button styles by what they paint: a test gives a button a solid block for a label,
 * renders it into an image, and reads colours and bounds back from the pixels. Hovering comes from
 * sent enter and leave events, pressing from setting the button down. The highlight test needs a
 * shown window, as its colour is translucent and fades in over time. The last two tests cover a
 * keyboard click and the colour and link resources.
 */
#include "Marrowvane/main-window/styles/BackgroundHoverButtonStyle.h"
#include "Marrowvane/main-window/styles/HoverButtonStyle.h"
#include "Marrowvane/resources/LinkAddresses.h"
#include "Marrowvane/main-window/styles/StandardButtonStyle.h"
#include "Marrowvane/main-window/styles/StyledButton.h"
#include "Marrowvane/resources/Theme.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

namespace {

constexpr QSizeF labelSize(40, 20);

// A button whose label is a solid block in the colour the style asks for, so the
// painted pixels show the label's size, place and colour.
std::unique_ptr<StyledButton> blockButton(std::shared_ptr<const ButtonStyle> style) {
    auto button = std::make_unique<StyledButton>(std::move(style));
    button->setLabelPainter(labelSize, [](QPainter& painter, const QRectF& rect, const QColor& color) {
        painter.fillRect(rect, color);
    });
    // White and blue differ, so one centre pixel tells whether the style asked for the foreground
    // or the tint.
    button->setForeground(Qt::white);
    button->setTint(QColor(0, 128, 255));
    // A grab has the widget's own size, so taking the hint makes the image 40 by 20 for a style
    // that adds no padding.
    button->resize(button->sizeHint());
    return button;
}

// Joins a one-pixel square for each exact match, so edge pixels blended by antialiasing are left
// out. No match gives a null rectangle.
QRect paintedBounds(const QImage& image, QRgb colour) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// The event is handled before the call returns, and the real pointer stays where it is.
void hover(QWidget& widget, bool inside) {
    if (inside) {
        QEnterEvent enter(QPointF(2, 2), widget.mapToGlobal(QPointF(2, 2)), widget.mapToGlobal(QPointF(2, 2)));
        QApplication::sendEvent(&widget, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&widget, &leave);
    }
}

} // namespace

// A pressed button draws at 95 % of its size about the same centre; released it is
// whole again at once.
TEST(ButtonStyles, PressedStandardAndHoverButtonsShrinkAboutTheirCentre) {
    for (auto style : {std::shared_ptr<const ButtonStyle>(std::make_shared<StandardButtonStyle>()),
                       std::shared_ptr<const ButtonStyle>(std::make_shared<HoverButtonStyle>())}) {
        auto button = blockButton(style);
        const QRgb colour = button->grab().toImage().pixel(20, 10);
        EXPECT_EQ(paintedBounds(button->grab().toImage(), colour), QRect(0, 0, 40, 20));
        button->setDown(true);
        // 95 % of 40 by 20 is 38 by 19; the tolerance of 1 allows for blended edges.
        const QRect pressed = paintedBounds(button->grab().toImage(), colour);
        EXPECT_NEAR(pressed.width(), 38, 1);
        EXPECT_NEAR(pressed.height(), 19, 1);
        EXPECT_NEAR(QRectF(pressed).center().x(), 20 - 0.5, 0.6);
        button->setDown(false);
        EXPECT_EQ(paintedBounds(button->grab().toImage(), colour), QRect(0, 0, 40, 20));
    }
}

// White while hovered, pressed or not; the tint otherwise; each button on its own.
TEST(ButtonStyles, HoverStyleTurnsOnlyTheHoveredButtonWhite) {
    auto style = std::make_shared<HoverButtonStyle>();
    // Both buttons share one style object, so hover state kept in the style would show on the two
    // of them.
    auto first = blockButton(style);
    auto second = blockButton(style);
    auto centreColour = [](StyledButton& button) { return QColor(button.grab().toImage().pixel(20, 10)); };
    EXPECT_EQ(centreColour(*first), QColor(0, 128, 255));
    hover(*first, true);
    EXPECT_TRUE(first->isHovering());
    EXPECT_FALSE(second->isHovering());
    EXPECT_EQ(centreColour(*first), QColor(Qt::white));
    EXPECT_EQ(centreColour(*second), QColor(0, 128, 255));
    first->setDown(true);
    EXPECT_EQ(centreColour(*first), QColor(Qt::white));
    first->setDown(false);
    hover(*first, false);
    EXPECT_EQ(centreColour(*first), QColor(0, 128, 255));
    EXPECT_EQ(first->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(blockButton(std::make_shared<StandardButtonStyle>())->cursor().shape(), Qt::ArrowCursor);
}

// 4 points taller and 8 wider than the label, hovered or not; the highlight behind the
// label fades in, in the "Theme" colour at half opacity, and it has no pressed effect.
TEST(ButtonStyles, BackgroundHoverPadsTheLabelAndFadesInAThemeHighlight) {
    QWidget window;
    window.setAutoFillBackground(true);
    window.setPalette(QPalette(Qt::black));
    auto* layout = new QHBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto owned = blockButton(std::make_shared<BackgroundHoverButtonStyle>());
    // Adding it to the layout makes the window its parent, which then deletes it, so the unique
    // pointer has to let go first.
    StyledButton* button = owned.release();
    layout->addWidget(button);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(button->sizeHint(), QSize(48, 24));

    // Column 24 is the middle and row 1 lies in the padding above the label. The window is
    // grabbed, not the button, so the highlight is seen blended with the black behind it.
    auto paddingPixel = [&] { return QColor(window.grab().toImage().pixel(button->x() + 24, button->y() + 1)); };
    EXPECT_EQ(paddingPixel(), QColor(Qt::black));
    hover(*button, true);
    QColor expected = Theme::color();
    // Half opacity over black halves each channel, so a red of 200 would end as 100. The check
    // repeats for up to a second while the highlight fades in.
    QTRY_COMPARE_WITH_TIMEOUT(paddingPixel().red(), expected.red() / 2, 1000);
    EXPECT_NEAR(paddingPixel().green(), expected.green() / 2, 2);
    EXPECT_EQ(button->sizeHint(), QSize(48, 24));
    button->setDown(true);
    // The extra 8 and 4 points split evenly put the label at (4, 2), still at full size though the
    // button is down.
    EXPECT_EQ(paintedBounds(button->grab().toImage(), qRgb(255, 255, 255)), QRect(4, 2, 40, 20));
}

// The key goes to a focused button in an active window, hence the order of the steps. Press and
// release together make one click.
TEST(ButtonStyles, KeyboardSpaceClicksAStyledButton) {
    auto button = blockButton(std::make_shared<HoverButtonStyle>());
    button->setText(QStringLiteral("Start"));
    QSignalSpy clicked(button.get(), &QAbstractButton::clicked);
    button->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(button.get()));
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button.get(), Qt::Key_Space);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(button->focusPolicy(), Qt::StrongFocus);
}

TEST(ShellResources, ThemeAndLinkAddressesComeFromTheResources) {
    EXPECT_TRUE(Theme::color().isValid());
    EXPECT_EQ(Theme::color().alpha(), 255);
    for (const QUrl& url : {LinkAddresses::websiteURL(), LinkAddresses::reviewURL(), LinkAddresses::journalURL()}) {
        EXPECT_TRUE(url.isValid()) << url.toString().toStdString();
        EXPECT_EQ(url.scheme(), QStringLiteral("https"));
    }
    EXPECT_EQ(LinkAddresses::contactURL().scheme(), QStringLiteral("mailto"));
}
