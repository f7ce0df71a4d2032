/*
 * Tests the RAII painter guards of painterGuards. Each guard saves one QPainter property, applies
 * a new value, and restores the saved one at done() or at scope end, whichever comes first. init()
 * saves again and applies anew. The fixture gives every test its own painter on an 8x8 image.
 */
#include "tests/guiTestApp.h"

#include "mrvHelper/painterGuards.h"

#include <QImage>

namespace {

struct PainterFixture : ::testing::Test {
    QImage image{8, 8, QImage::Format_ARGB32_Premultiplied};
    // Declared after the image so the image exists when the painter begins on it, and the painter
    // is destroyed first.
    QPainter painter{&image};
};

using PainterGuardTest = PainterFixture;

TEST_F(PainterGuardTest, ScopeEndRestoresTheStateFromTheStart)
{
    painter.setPen(QPen(Qt::green, 3));
    painter.setOpacity(0.7);
    {
        // Besides colour and width, the Pen guard applies square caps and bevel joins.
        MrvHelper::Pen pen(&painter, Qt::red, 2);
        MrvHelper::Opacity opacity(&painter, 0.2);
        EXPECT_EQ(painter.pen().color(), QColor(Qt::red));
        EXPECT_DOUBLE_EQ(painter.pen().widthF(), 2);
        EXPECT_EQ(painter.pen().capStyle(), Qt::SquareCap);
        EXPECT_EQ(painter.pen().joinStyle(), Qt::BevelJoin);
        // set changes the applied value but not the saved one, so scope end still restores green.
        pen.set(Qt::blue, 1);
        EXPECT_EQ(painter.pen().color(), QColor(Qt::blue));
    }
    EXPECT_EQ(painter.pen(), QPen(Qt::green, 3));
    EXPECT_DOUBLE_EQ(painter.opacity(), 0.7);
}

TEST_F(PainterGuardTest, DoneRestoresOnceAndLeavesLaterValues)
{
    painter.setBrush(Qt::green);
    {
        MrvHelper::Brush brush(&painter, QBrush(Qt::red));
        brush.done();
        // The first done restores green; the second does nothing, so the yellow set in between
        // stays.
        EXPECT_EQ(painter.brush().color(), QColor(Qt::green));
        painter.setBrush(Qt::yellow);
        brush.done();
        EXPECT_EQ(painter.brush().color(), QColor(Qt::yellow));
        // A value set after done stays: an ended guard restores nothing at scope end.
        brush.set(QBrush(Qt::blue));
    }
    // Ended guards leave the painter alone: the value applied after done() stays.
    EXPECT_EQ(painter.brush().color(), QColor(Qt::blue));
}

TEST_F(PainterGuardTest, InitReArmsWithTheCurrentState)
{
    painter.setBackgroundMode(Qt::TransparentMode);
    MrvHelper::BackgrMode mode(&painter, Qt::OpaqueMode);
    mode.done();
    painter.setBackgroundMode(Qt::TransparentMode);
    // init saves the current transparent mode and applies opaque, so done restores transparent.
    mode.init(Qt::OpaqueMode);
    EXPECT_EQ(painter.backgroundMode(), Qt::OpaqueMode);
    mode.done();
    EXPECT_EQ(painter.backgroundMode(), Qt::TransparentMode);

    // Re-arming while active saves the guard's own value: the original is then lost.
    MrvHelper::BackgrBrush back(&painter, QBrush(Qt::red));
    // init while active saves the guard's own red, so done restores red rather than the painter's
    // default.
    back.init(QBrush(Qt::blue));
    back.done();
    EXPECT_EQ(painter.background().color(), QColor(Qt::red));
}

TEST_F(PainterGuardTest, NestedGuardsEndedInReverseOrderRestoreTheOriginal)
{
    QFont original = painter.font();
    QFont big = original;
    big.setPixelSize(40);
    QFont small = original;
    small.setPixelSize(5);
    {
        MrvHelper::chrFont outer(&painter, big);
        // Destroyed in reverse order: inner restores big, then outer restores the original.
        MrvHelper::chrFont inner(&painter, small);
        EXPECT_EQ(painter.font().pixelSize(), 5);
    }
    EXPECT_EQ(painter.font(), original);
}

TEST_F(PainterGuardTest, RenderHintGuardsTouchOnlyTheirHint)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    {
        MrvHelper::AntiAlias aa(&painter, false);
        EXPECT_FALSE(painter.testRenderHint(QPainter::Antialiasing));
        EXPECT_TRUE(painter.testRenderHint(QPainter::TextAntialiasing));
        // SmoothPixmapTransform starts off here and is off again after the scope.
        MrvHelper::AntiAliasPixm smooth(&painter, true);
        EXPECT_TRUE(painter.testRenderHint(QPainter::SmoothPixmapTransform));
    }
    EXPECT_TRUE(painter.testRenderHint(QPainter::Antialiasing));
    EXPECT_FALSE(painter.testRenderHint(QPainter::SmoothPixmapTransform));
}

} // namespace
