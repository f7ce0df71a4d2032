/*
 * Checks the painter guard that saves and restores a brush origin, and the paint helpers: the grey
 * colour tables, grey and RGB images built from nested vectors of values, polylines with rounded
 * corners, and the star drawer with its star counts. Each test calls a helper with small inputs
 * and compares exact pixels, path points or counts traced by hand. A death test checks that
 * drawing stars without init ends the process.
 */
#include "tests/guiTestApp.h"

#include "gui/managers/painterGuards.h"
#include "gui/managers/paintTools.h"

#include <cmath>
#include <tuple>
#include <vector>

namespace {

TEST(GuiPainterGuardTest, BrushOriginComesBackInWholePixels)
{
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    // The starting origin is fractional, (2.6, 3.4).
    painter.setBrushOrigin(QPointF(2.6, 3.4));
    {
        BrushOrigin origin(&painter, QPoint(7, 8));
        EXPECT_EQ(painter.brushOrigin(), QPoint(7, 8));
        origin.set(QPointF(1.5, 1.5));
    }
    // When the guard goes out of scope the saved origin returns rounded to whole pixels, (3, 3),
    // whatever was set inside.
    EXPECT_EQ(painter.brushOrigin(), QPoint(3, 3));
}

TEST(GuiPaintToolsTest, GreyRampsAreFilledAtStart)
{
    // Entry i of GRAYVALUE is grey i; GRAYVALUE_INV holds 255 − i.
    EXPECT_EQ(GRAYVALUE[0], qRgb(0, 0, 0));
    EXPECT_EQ(GRAYVALUE[200], qRgb(200, 200, 200));
    EXPECT_EQ(GRAYVALUE_INV[0], qRgb(255, 255, 255));
    EXPECT_EQ(GRAYVALUE_INV[255], qRgb(0, 0, 0));
}

TEST(GuiPaintToolsTest, GreyImageClampsAndScalesIntoBlocks)
{
    // Outer index x, inner index y.
    const std::vector<std::vector<double>> grid = {{-1.0, 0.5}, {2.0, 0.0}};
    // The grid is 2 by 2 and each value becomes a block 2 wide and 3 high, giving 4 × 6. Traced:
    // (0, 0) and (1, 2) lie in block (0, 0), where −1 clamps to black; (0, 3) lies in block (0,
    // 1), where 0.5 gives 128; (3, 2) lies in block (1, 0), where 2.0 clamps to white; (2, 5) lies
    // in block (1, 1), which holds 0.
    const QImage image = createGrayImageFromVec(grid, 0.0, 1.0, 2, 3);
    ASSERT_EQ(image.size(), QSize(4, 6));
    EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
    struct Case {
        int x, y;
        QRgb expected;
    };
    for (const Case& c : {Case{0, 0, qRgb(0, 0, 0)}, Case{1, 2, qRgb(0, 0, 0)}, Case{0, 3, qRgb(128, 128, 128)},
                          Case{3, 2, qRgb(255, 255, 255)}, Case{2, 5, qRgb(0, 0, 0)}})
        EXPECT_EQ(image.pixel(c.x, c.y), c.expected) << c.x << "," << c.y;

    // An empty grid gives a null image. With equal limits the clamped −1 still comes out black.
    EXPECT_TRUE(createGrayImageFromVec({}, 0, 1, 1, 1).isNull());
    EXPECT_TRUE(createGrayImageFromVec(grid, 1, 1, 1, 1).pixel(0, 0) == qRgb(0, 0, 0));
}

TEST(GuiPaintToolsTest, RgbImageTakesOneChannelPerPlane)
{
    const std::vector<std::vector<std::vector<double>>> planes = {{{1.0}}, {{0.0}}, {{0.5}}};
    // Each plane feeds one channel in R, G, B order: 1.0 gives 255, 0.0 gives 0 and 0.5 gives 128,
    // with full alpha.
    const QImage image = createRGBImageFromVec(planes, 0, 1, 1, 1);
    ASSERT_EQ(image.size(), QSize(1, 1));
    EXPECT_EQ(image.pixel(0, 0), qRgba(255, 0, 128, 255));
}

// The path's elements as (type, x, y) for comparison.
std::vector<std::tuple<int, double, double>> elementsOf(const QPainterPath& path)
{
    std::vector<std::tuple<int, double, double>> result;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        // Coordinates are rounded to three decimals, so float noise in the two paths does not fail
        // the comparison.
        result.emplace_back(int(e.type), std::round(e.x * 1000) / 1000, std::round(e.y * 1000) / 1000);
    }
    return result;
}

TEST(GuiPaintToolsTest, RoundedPathCornersAreQuarterCircles)
{
    const QPolygonF corner({QPointF(0, 0), QPointF(10, 0), QPointF(10, 10)});
    // With radius 4 the straight part stops 4 before the corner at (6, 0), a quarter arc runs to
    // (10, 4) and a line goes on to (10, 10).
    const QPainterPath path = calcRoundedPath(corner, 4, false);
    ASSERT_GT(path.elementCount(), 3);
    EXPECT_EQ(path.elementAt(0).type, QPainterPath::MoveToElement);
    EXPECT_EQ(QPointF(path.elementAt(0)), QPointF(0, 0));
    EXPECT_EQ(QPointF(path.elementAt(1)), QPointF(6, 0));
    // The arc ends at (10, 4), then the line runs to the last point.
    const int n = path.elementCount();
    EXPECT_NEAR(path.elementAt(n - 2).x, 10, 1e-9);
    EXPECT_NEAR(path.elementAt(n - 2).y, 4, 1e-9);
    EXPECT_EQ(QPointF(path.elementAt(n - 1)), QPointF(10, 10));
    // The curve stays inside the corner square and passes its diagonal at radius 4 from (6, 4).
    EXPECT_NEAR(path.pointAtPercent(0.5).x() - 6, 4 * std::cos(std::atan(1.0)), 0.3);

    // Radius limited to half of the shorter segment.
    const QPainterPath wide = calcRoundedPath(corner, 8, false);
    // Radius 8 is cut to 5, half of the 10-long segments, so the first line ends at (5, 0).
    EXPECT_EQ(QPointF(wide.elementAt(1)), QPointF(5, 0));

    // Radius 0: the plain polyline, closed on request.
    const QPainterPath plain = calcRoundedPath(corner, 0, true);
    EXPECT_EQ(elementsOf(plain), elementsOf([&] {
                  QPainterPath p;
                  p.moveTo(0, 0);
                  p.lineTo(10, 0);
                  p.lineTo(10, 10);
                  p.lineTo(0, 0);
                  p.closeSubpath();
                  return p;
              }()));
    // A single point gives an empty path.
    EXPECT_TRUE(calcRoundedPath(QPolygonF({QPointF(1, 1)}), 3, false).isEmpty());
}

TEST(GuiPaintToolsTest, StarsInHalfSteps)
{
    struct Case {
        int count;
        double value;
        int full;
        bool half;
    };
    // Traced: 2.3 gives 2 full stars and a half, 2.2 gives no half, and 0.25 gives a half star
    // alone. A value of 9 is capped at the count of 5, and a negative value or count gives none.
    for (const Case& c : {Case{5, 2.3, 2, true}, Case{5, 2.2, 2, false}, Case{5, 9, 5, false}, Case{5, -1, 0, false},
                          Case{-2, 1, 0, false}, Case{3, 0.25, 0, true}}) {
        int full = -1;
        bool half = false;
        CStarDrawer::starCounts(c.count, c.value, full, half);
        EXPECT_EQ(full, c.full) << c.value;
        EXPECT_EQ(half, c.half) << c.value;
    }
}

TEST(GuiPaintToolsTest, StarsArePaintedAfterInit)
{
    CStarDrawer stars;
    stars.init(0);
    // Even init(0) leaves a drawer of size 1.
    EXPECT_EQ(stars.size(), 1);
    stars.init(10);
    QImage image(50, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Five stars of size 10 fill the 50-pixel width, so (5, 5) and (45, 5) are the centres of the
    // first and last stars.
    stars.drawStars(&painter, 0, 0, 5, 2.5);
    painter.end();
    // The middle of the first star is filled; the last star is only outlined and light inside.
    const QColor fullStar = image.pixelColor(5, 5);
    const QColor emptyStar = image.pixelColor(45, 5);
    EXPECT_GT(fullStar.alpha(), 0);
    EXPECT_GT(emptyStar.blue(), fullStar.blue());
}

TEST(GuiPaintToolsDeathTest, StarsWithoutInitAreABrokenInvariant)
{
    // The threadsafe style runs the death test in a freshly started copy of the test binary, not a
    // fork of the running GUI process; drawing without init must exit with code 1.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            CStarDrawer stars;
            QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
            QPainter painter(&image);
            stars.drawStars(&painter, 0, 0, 1, 1);
        },
        ::testing::ExitedWithCode(1), "");
}

} // namespace
