#include "tests/guiTestApp.h"
#include "tests/gui/modalScript.h"

#include "gui/research/AreaPartitionTestWidget.h"
#include "gui/research/FuzzyAreaTestWidget.h"

#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTest>

namespace {

QImage render(QWidget& widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Darkest grey level among the pixels x-1 .. x+1 of row y: an antialiased one-pixel line
// at x may be spread over two pixels.
int darkestAround(const QImage& image, int x, int y)
{
    int darkest = 255;
    for (int dx = -1; dx <= 1; ++dx)
        darkest = std::min(darkest, qGray(image.pixel(x + dx, y)));
    return darkest;
}

QPushButton* button(QWidget& widget, const char* name)
{
    return widget.findChild<QPushButton*>(QString::fromLatin1(name));
}

TEST(AreaPartitionTestWidgetTest, StartsWithTheSliderLimitsAndEvenPoints)
{
    AreaPartitionTestWidget widget;
    const AreaPartition& p = widget.partition();
    ASSERT_EQ(p.numPoints, 3);
    EXPECT_EQ(p.lowerLimits, QVector<double>({0.0, 0.0, 0.0}));
    EXPECT_EQ(p.upperLimits, QVector<double>({1.0, 1.0, 1.0}));
    EXPECT_EQ(p.points, QVector<double>({0.25, 0.5, 0.75}));

    // One line per point across the box, at 20 + 200 * point.
    const QImage image = render(widget);
    const int box = qGray(image.pixel(95, 35));
    for (int x : {70, 120, 170})
        EXPECT_LT(darkestAround(image, x, 35), box - 40) << "x " << x;
    EXPECT_LT(box, qGray(image.pixel(95, 10))); // the box is shaded
}

TEST(AreaPartitionTestWidgetTest, SlidersRestartThePartitionAndMoveTheBars)
{
    AreaPartitionTestWidget widget;
    button(widget, "buFinish")->click();
    widget.lowerSlider(0)->setValue(40);
    widget.upperSlider(2)->setValue(60);

    const AreaPartition& p = widget.partition();
    EXPECT_EQ(p.lowerLimits, QVector<double>({0.4, 0.0, 0.0}));
    EXPECT_EQ(p.upperLimits, QVector<double>({1.0, 1.0, 0.6}));
    EXPECT_EQ(p.points, QVector<double>({0.25, 0.5, 0.75})); // restarted, not yet corrected

    // Bar 0 (y 55..57) now starts at x 100, bar 2 (y 65..67) ends at x 140.
    const QImage image = render(widget);
    const int background = qGray(image.pixel(10, 56));
    EXPECT_EQ(qGray(image.pixel(90, 56)), background);
    EXPECT_LT(qGray(image.pixel(110, 56)), background);
    EXPECT_LT(qGray(image.pixel(130, 66)), background);
    EXPECT_EQ(qGray(image.pixel(150, 66)), background);
    EXPECT_LT(qGray(image.pixel(150, 61)), background); // bar 1 still spans the whole range
}

TEST(AreaPartitionTestWidgetTest, FinishBeforeIteratingClampsEveryPoint)
{
    AreaPartitionTestWidget widget;
    widget.lowerSlider(0)->setValue(40);
    widget.upperSlider(2)->setValue(60);
    button(widget, "buFinish")->click();

    EXPECT_EQ(widget.partition().points, QVector<double>({0.4, 0.5, 0.6}));
    const QImage image = render(widget);
    const int box = qGray(image.pixel(95, 35));
    for (int x : {100, 120, 140})
        EXPECT_LT(darkestAround(image, x, 35), box - 40) << "x " << x;
    EXPECT_EQ(qGray(image.pixel(70, 35)), box); // the old first line is gone
}

TEST(AreaPartitionTestWidgetTest, IterateStepsThePartitionAndReportsTheEnd)
{
    AreaPartitionTestWidget widget;
    widget.lowerSlider(0)->setValue(40);

    AreaPartition reference;
    reference.init({0.4, 0.0, 0.0}, {1.0, 1.0, 1.0});

    // Every step matches the partition's own step, until the finishing step shows its box.
    QString title;
    QString text;
    ModalScript script;
    script.then<QMessageBox>([&](QMessageBox* box) {
        title = box->windowTitle();
        text = box->text();
        box->accept();
    });
    int steps = 0;
    bool finished = false;
    while (!finished && steps < 20) {
        finished = reference.iterate();
        button(widget, "buIterate")->click();
        ++steps;
        ASSERT_EQ(widget.partition().points, reference.points) << "step " << steps;
        EXPECT_EQ(script.done(), finished) << "step " << steps;
    }
    EXPECT_TRUE(finished);
    EXPECT_EQ(steps, 2); // the first step moves point 0 up to its limit and stretches the rest
    EXPECT_EQ(title, "Iterate");
    EXPECT_EQ(text, "Fertig!");
    EXPECT_TRUE(script.unexpected.isEmpty());
}

TEST(AreaPartitionTestWidgetTest, LowerLimitAboveUpperIsDrawnBetweenTheTwo)
{
    AreaPartitionTestWidget widget;
    widget.lowerSlider(1)->setValue(80);
    widget.upperSlider(1)->setValue(30);
    EXPECT_EQ(widget.partition().lowerLimits[1], 0.8);
    EXPECT_EQ(widget.partition().upperLimits[1], 0.3);

    // Bar 1 (y 60..62) from x 80 to x 180.
    const QImage image = render(widget);
    const int background = qGray(image.pixel(10, 61));
    EXPECT_EQ(qGray(image.pixel(70, 61)), background);
    EXPECT_LT(qGray(image.pixel(130, 61)), background);
    EXPECT_EQ(qGray(image.pixel(190, 61)), background);
}

TEST(FuzzyAreaTestWidgetTest, SumsMembershipsInsideTheIndexRangeOnly)
{
    QVector<FuzzyArea> areas(2);
    areas[0].setFuzzyPi(-20, -10, 10, 20, 1.0);
    areas[1].setFuzzyPi(980, 990, 1010, 1020, 0.5);
    const QVector<double> sum = FuzzyAreaTestWidget::summedMembership(areas);
    ASSERT_EQ(sum.size(), FuzzyAreaTestWidget::numIndices);
    EXPECT_EQ(sum[0], 1.0);
    EXPECT_EQ(sum[15], areas[0].degreeAt(15));
    EXPECT_EQ(sum[500], 0.0);
    EXPECT_EQ(sum[999], 0.5);

    // Overlapping areas add up.
    const QVector<FuzzyArea> fixed = FuzzyAreaTestWidget::areas();
    const QVector<double> fixedSum = FuzzyAreaTestWidget::summedMembership(fixed);
    EXPECT_DOUBLE_EQ(fixedSum[100], 1.0 + fixed[1].degreeAt(100) + 0.5);
    EXPECT_DOUBLE_EQ(fixedSum[300], fixed[3].degreeAt(300) + 0.5);
}

TEST(FuzzyAreaTestWidgetTest, MarksEachAreaAtItsSharpPositionInItsColour)
{
    const QVector<FuzzyArea> areas = FuzzyAreaTestWidget::areas();
    QVector<int> expected;
    combineAreasToSharp(FuzzyAreaTestWidget::numIndices, areas, expected);
    const QVector<int> sharp = FuzzyAreaTestWidget::sharpPositions(areas);
    ASSERT_EQ(sharp, expected);

    FuzzyAreaTestWidget widget;
    const QImage image = render(widget);
    const QVector<QColor> colours = FuzzyAreaTestWidget::colours();
    ASSERT_EQ(colours.size(), 5);
    for (int k = 0; k < 5; ++k) {
        ASSERT_GE(sharp[k], 0);
        // Segment k of five below the baseline, 10 pixels high.
        const QPoint segment(20 + sharp[k], 200 + 10 * k + 5);
        EXPECT_EQ(QColor(image.pixel(segment)), colours[k]) << "area " << k;
    }

    // Memberships rise above the baseline where the areas lie and nowhere else.
    const QRgb background = image.pixel(20 + 600, 190);
    EXPECT_NE(image.pixel(20 + 100, 190), background);
    EXPECT_EQ(image.pixel(20 + 600, 150), background);
    EXPECT_NE(image.pixel(20 + 600, 200), background); // the baseline
}

} // namespace
