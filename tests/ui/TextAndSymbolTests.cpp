#include "platform/ui/RollingDigitsLabel.h"
#include "platform/ui/SymbolImage.h"
#include "platform/ui/TextStyle.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <QTest>

using Style = ui::TextStyle::Style;
using Design = ui::TextStyle::Design;

TEST(TextStyle, SizesFollowTheTableAndTheDesktopFont) {
    const QFont body = ui::TextStyle::font(Style::body);
    EXPECT_GT(ui::TextStyle::font(Style::title).pointSizeF(), body.pointSizeF() * 1.5);
    EXPECT_LT(ui::TextStyle::font(Style::subheadline).pointSizeF(), body.pointSizeF());
    EXPECT_LT(ui::TextStyle::font(Style::footnote).pointSizeF(), ui::TextStyle::font(Style::subheadline).pointSizeF());
    EXPECT_DOUBLE_EQ(ui::TextStyle::systemFont(13).pointSizeF(), body.pointSizeF());
    const QFont mono = ui::TextStyle::font(Style::footnote, Design::monospaced, QFont::Medium);
    EXPECT_EQ(mono.weight(), QFont::Medium);
    // What the monospaced design is for: every glyph as wide as any other, so columns of
    // digits and names line up. (Qt's fixedPitch() is false for some monospaced fonts,
    // Noto Sans Mono among them.)
    const QFontMetricsF metrics(mono);
    const qreal narrow = metrics.horizontalAdvance(QStringLiteral("iiiiiiiiii"));
    for (const QString& text : {QStringLiteral("WWWWWWWWWW"), QStringLiteral("mmmmmmmmmm"), QStringLiteral("0123456789"),
                                QStringLiteral("..........")})
        EXPECT_NEAR(metrics.horizontalAdvance(text), narrow, 0.01 * narrow) << text.toStdString();
}

TEST(SymbolImage, EveryNamedSymbolDrawsInTheGivenColour) {
    for (const char* name : {"play", "stop", "folder", "flask", "star.fill", "chevron.up.chevron.down"}) {
        const ui::SymbolImage symbol{QString::fromLatin1(name)};
        ASSERT_TRUE(symbol.isKnown()) << name;
        const QImage image = symbol.pixmap(QSize(16, 16), QColor(255, 0, 0), 2.0).toImage();
        EXPECT_EQ(image.size(), QSize(32, 32)) << name;
        int drawn = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.alpha() < 200)
                    continue;
                ++drawn;
                EXPECT_EQ(pixel.rgb(), qRgb(255, 0, 0)) << name;
            }
        EXPECT_GT(drawn, 20) << name;
    }
    EXPECT_FALSE(ui::SymbolImage(QStringLiteral("no.such.symbol")).isKnown());
}

// Views ask for their symbols at every paint: the same size and colour gives the
// pixmap drawn the first time, another colour or size a drawing of its own.
TEST(SymbolImage, IsDrawnOncePerSizeAndColour) {
    const ui::SymbolImage play(QStringLiteral("play"));
    const QPixmap first = play.pixmap(QSize(16, 16), Qt::white, 2.0);
    EXPECT_EQ(play.pixmap(QSize(16, 16), Qt::white, 2.0).cacheKey(), first.cacheKey());
    EXPECT_EQ(ui::SymbolImage(QStringLiteral("play")).pixmap(QSize(16, 16), Qt::white, 2.0).cacheKey(), first.cacheKey());
    const QPixmap red = play.pixmap(QSize(16, 16), Qt::red, 2.0);
    EXPECT_NE(red.cacheKey(), first.cacheKey());
    EXPECT_EQ(red.toImage().pixelColor(red.width() / 2, red.height() / 2).rgb(), qRgb(255, 0, 0));
    EXPECT_NE(play.pixmap(QSize(24, 24), Qt::white, 2.0).cacheKey(), first.cacheKey());
    EXPECT_NE(ui::SymbolImage(QStringLiteral("stop")).pixmap(QSize(16, 16), Qt::white, 2.0).cacheKey(), first.cacheKey());
}

// Mid-roll both the old and the new text are partly drawn; when the roll ends the
// label looks exactly like one that was given the new text directly.
TEST(RollingDigitsLabel, ChangedDigitsRollAndSettleOnTheNewText) {
    ui::RollingDigitsLabel label;
    label.setColor(Qt::white);
    label.resize(220, 24);
    label.setText(QStringLiteral("Imported 9/10 images"));
    label.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
    label.setText(QStringLiteral("Imported 10/10 images"));
    EXPECT_TRUE(label.isRolling());
    EXPECT_EQ(label.accessibleName(), QStringLiteral("Imported 10/10 images"));
    const QImage midway = label.grab().toImage(); // the roll has just begun
    QTRY_VERIFY(!label.isRolling());
    const QImage settled = label.grab().toImage();
    EXPECT_NE(midway, settled);

    ui::RollingDigitsLabel direct;
    direct.setColor(Qt::white);
    direct.resize(220, 24);
    direct.setText(QStringLiteral("Imported 10/10 images"));
    EXPECT_EQ(direct.grab().toImage(), settled);
    EXPECT_FALSE(direct.isRolling()); // not shown: no roll
}
