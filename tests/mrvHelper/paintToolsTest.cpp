/*
 * Tests the colour and font helpers of paintTools. These cover plain and alpha-aware colour mixes,
 * laying a colour over an opaque one, fitting and scaling font sizes, and the baseline for a
 * vertical alignment. Each case pins an edge with worked numbers.
 */
#include "tests/guiTestApp.h"

#include "mrvHelper/paintTools.h"

#include <QFontMetrics>

namespace {

TEST(MrvPaintToolsTest, RgbMixClampsTheWeightAndSetsTheGivenAlpha)
{
    const QColor c1(0, 100, 200, 10);
    const QColor c2(200, 0, 100, 250);
    struct Case {
        double x;
        QColor rgb;
    };
    // The weight is clamped to 0..1: -0.5 gives c1, 2.0 gives c2, and 0.5 gives the midpoint (100,
    // 50, 150). The inputs' alphas are ignored in favour of 77.
    for (const Case& c : {Case{-0.5, QColor(0, 100, 200)}, Case{2.0, QColor(200, 0, 100)},
                          Case{0.5, QColor(100, 50, 150)}}) {
        const QColor mixed = MrvHelper::getMixRGBColor(c.x, c1, c2, 77);
        EXPECT_EQ(mixed.rgb(), c.rgb.rgb()) << c.x;
        EXPECT_EQ(mixed.alpha(), 77) << c.x;
    }
}

TEST(MrvPaintToolsTest, ArgbMixLetsATransparentColourGiveWay)
{
    const QColor clear(255, 0, 0, 0);
    const QColor blue(0, 0, 255, 255);
    // A fully transparent colour adds no RGB: half transparent red and half blue give pure blue at
    // alpha 0.5.
    const QColor half = MrvHelper::getMixARGBColor(0.5, clear, blue);
    EXPECT_EQ(half.rgb() & 0xffffff, QColor(0, 0, 255).rgb() & 0xffffff);
    EXPECT_NEAR(half.alphaF(), 0.5, 0.01);

    // Both transparent: the colour is mixed by x, alpha stays 0.
    const QColor none = MrvHelper::getMixARGBColor(0.25, clear, QColor(0, 0, 255, 0));
    EXPECT_EQ(none.alpha(), 0);
    EXPECT_NEAR(none.redF(), 0.75, 0.01);
    EXPECT_NEAR(none.blueF(), 0.25, 0.01);
}

TEST(MrvPaintToolsTest, CombineLaysOverOpaque)
{
    // White at alpha 128 over black gives grey 128/255 at full alpha.
    const QColor c = MrvHelper::combineColor(QColor(0, 0, 0), QColor(255, 255, 255, 128));
    EXPECT_EQ(c.alpha(), 255);
    EXPECT_NEAR(c.redF(), 128 / 255.0, 0.01);
}

TEST(MrvPaintToolsTest, FontFittingTriesDownToTheMinimum)
{
    const QString text = QStringLiteral("Violinschlüssel");
    QFont font;
    // Width 60, largest size 30, smallest 4; on success the font keeps the fitted pixel size.
    ASSERT_TRUE(MrvHelper::scaleFontToFitWidth(font, text, 60, 30, 4));
    EXPECT_LE(QFontMetrics(font).horizontalAdvance(text), 60);
    const int fitted = font.pixelSize();
    // One pixel more must overflow, so the fit is the largest size that fits.
    font.setPixelSize(fitted + 1);
    EXPECT_GT(QFontMetrics(font).horizontalAdvance(text), 60) << "not the largest size that fits";

    // Nothing fits into 0 pixels: false, and the font ends at the minimum (0 counts as 1).
    EXPECT_FALSE(MrvHelper::scaleFontToFitWidth(font, text, 0, 20, 0));
    EXPECT_EQ(font.pixelSize(), 1);
    // A maximum below the minimum tries only the minimum.
    EXPECT_FALSE(MrvHelper::scaleFontToFitWidth(font, text, 0, 3, 9));
    EXPECT_EQ(font.pixelSize(), 9);
}

TEST(MrvPaintToolsTest, ScaleFontSizeKeepsPixelFontsWholeAndPositive)
{
    QFont points;
    points.setPointSizeF(10);
    MrvHelper::scaleFontSize(points, 1.5);
    EXPECT_DOUBLE_EQ(points.pointSizeF(), 15);

    QFont pixels;
    pixels.setPixelSize(5);
    MrvHelper::scaleFontSize(pixels, 0.5); // 2.5 rounds away from zero
    EXPECT_EQ(pixels.pixelSize(), 3);
    // 3 * 0.01 would round to 0; pixel sizes stay at least 1.
    MrvHelper::scaleFontSize(pixels, 0.01);
    EXPECT_EQ(pixels.pixelSize(), 1);
}

TEST(MrvPaintToolsTest, BaselineFollowsTheVerticalAlignment)
{
    const QFontMetricsF m{QFont()};
    struct Case {
        Qt::Alignment alignment;
        double expected;
    };
    const double y = 100;
    // VCenter wins over Top, Top wins over Bottom, and no vertical flag returns y unchanged.
    for (const Case& c : {Case{Qt::AlignVCenter | Qt::AlignTop, y + 0.5 * m.height() - m.descent() - 1},
                          Case{Qt::AlignTop | Qt::AlignBottom, y + m.ascent()},
                          Case{Qt::AlignBottom, y - m.descent() - 1}, Case{Qt::AlignLeft, y}})
        EXPECT_DOUBLE_EQ(MrvHelper::getBaseLineYForAlignment(y, m, c.alignment), c.expected) << int(c.alignment);
}

} // namespace
