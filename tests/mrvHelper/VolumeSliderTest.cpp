/*
 * Checks VolumeSlider's painting of its wedge, its separators and its markers, as well as click
 * handling and size hints. paintWedge calls paintTriangle directly into a 100 by 46 image.
 * separatorColumns scans one row for pixels equal to the separator colour, which the tests set as
 * the palette's Window colour with a value used nowhere else. The other tests render the whole
 * widget.
 */
#include "tests/guiTestApp.h"
#include "mrvHelper/VolumeSlider.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

using MrvHelper::VolumeSlider;

namespace {

class VolumeSliderTest : public ::testing::Test
{
protected:
    // Columns of the given row that carry the separator colour.
    static QList<int> separatorColumns(const QImage& img, int row, const QColor& sep)
    {
        // Only exact colour matches count, so antialiased edge pixels are left out.
        QList<int> xs;
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, row) == sep)
                xs.append(x);
        return xs;
    }

    QImage paintWedge(int count)
    {
        QImage img(100, 46, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        QPainter p(&img);
        // The wedge spans columns 0 to 100 and rows 3 to 43, which gives a height of 40, the
        // figure the checks below use.
        slider.paintTriangle(p, 0, 3, 100, 43, count);
        return img;
    }

    VolumeSlider slider;
};

TEST_F(VolumeSliderTest, SeparatorsCutTheWedgeIntoAreas)
{
    QPalette pal = slider.palette();
    const QColor sep(10, 20, 30);
    pal.setColor(QPalette::Window, sep);
    slider.setPalette(pal);
    slider.setColorTriangle(QColor(0, 180, 255));
    struct Case
    {
        int count;
        QList<int> columns;
    };
    // A count of 0 or 1 gives no separator; 3 areas give 33 and 66, 100 times a third and two
    // thirds rounded down. Row 42 lies near the base, where the wedge is almost full width.
    const Case cases[] = {{0, {}}, {1, {}}, {2, {50}}, {4, {25, 50, 75}}, {3, {33, 66}}};
    for (const Case& c : cases) {
        const QImage img = paintWedge(c.count);
        EXPECT_EQ(separatorColumns(img, 42, sep), c.columns) << c.count;
        // The wedge rises to the right: full height at the right end, nothing at the top left.
        EXPECT_EQ(img.pixelColor(98, 4), QColor(0, 180, 255));
        EXPECT_EQ(img.pixelColor(2, 4).alpha(), 0);
    }
    // Each separator ends at the slanted edge: the one at 1/4 reaches up to 1/4 of the height.
    const QImage img = paintWedge(4);
    // At x = 25 the slanted top is at 43 - 10 = 33, so row 34 is still separator and row 31, above
    // the edge, is not.
    EXPECT_EQ(img.pixelColor(25, 43 - 40 / 4 + 1), sep);
    EXPECT_NE(img.pixelColor(25, 43 - 40 / 4 - 2), sep);
}

TEST_F(VolumeSliderTest, DisabledWedgeKeepsATenthOfItsColour)
{
    slider.setColorTriangle(QColor(0, 180, 255));
    slider.setEnabled(false);
    const QColor c = paintWedge(1).pixelColor(98, 40);
    // Each expected value equals a tenth of the wedge colour plus nine tenths of 180: red 0.9 *
    // 180 = 162, and blue 25.5 + 162 is about 188.
    EXPECT_NEAR(c.red(), 162, 1);
    EXPECT_NEAR(c.green(), 180, 1);
    EXPECT_NEAR(c.blue(), 188, 1);
}

TEST_F(VolumeSliderTest, SymmetricWedgesHalveTheAreas)
{
    QPalette pal = slider.palette();
    const QColor sep(10, 20, 30);
    pal.setColor(QPalette::Window, sep);
    slider.setPalette(pal);
    slider.setSymmetric(true);
    slider.resize(120, 30);
    // The handle stands at the left end; rows near the bottom show the wedges only.
    slider.setValue(slider.minimum());
    struct Case
    {
        int areas;
        int separatorsPerSide;
    };
    const Case cases[] = {{5, 2}, {4, 1}, {1, 0}};
    for (const Case& c : cases) {
        slider.setNumAreas(c.areas);
        QImage img(slider.size(), QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        slider.render(&img);
        const QList<int> xs = separatorColumns(img, slider.height() - 4, sep);
        int right = 0;
        for (int x : xs)
            right += x > 60 ? 1 : 0;
        EXPECT_EQ(right, c.separatorsPerSide) << c.areas;
    }
}

TEST_F(VolumeSliderTest, MarkersInsideTheRangeOnly)
{
    slider.resize(106, 30);
    slider.setNumAreas(1);
    slider.setColorTriangle(Qt::white);
    // Rendering on white with a white wedge leaves only the dark marker pixels below grey 128.
    auto markerColumns = [&]() {
        QImage img(slider.size(), QImage::Format_ARGB32);
        img.fill(Qt::white);
        slider.render(&img);
        QList<int> xs;
        const int row = slider.height() - 5;
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, row)) < 128)
                xs.append(x);
        return xs;
    };
    slider.setRange(0, 100);
    slider.setValue(100); // handle out of the way at the right end
    // The values 150 and -1 lie outside the range, so only the marker at 50 is drawn.
    slider.setMarkers({50, 150, -1});
    // x = round(50 / 100 * (106 - 1 - 6) + 3) = round(52.5) = 53
    EXPECT_TRUE(markerColumns().contains(53));
    // The marker is one column wide.
    EXPECT_EQ(markerColumns().count(53), 1);
    // An empty range draws no marker at the left inset of 3.
    slider.setRange(7, 7);
    slider.setMarkers({7});
    EXPECT_FALSE(markerColumns().contains(3));
}

TEST_F(VolumeSliderTest, ClickJumpsToThePosition)
{
    slider.setRange(0, 100);
    slider.resize(200, 24);
    slider.show();
    const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
    // Each of the three buttons moves the value straight to the click. 150 of 200 px gives about
    // 75 of 100, with a tolerance for the handle margins.
    for (Qt::MouseButton b : buttons) {
        slider.setValue(0);
        QTest::mousePress(&slider, b, Qt::NoModifier, QPoint(150, 12));
        QTest::mouseRelease(&slider, b, Qt::NoModifier, QPoint(150, 12));
        EXPECT_NEAR(slider.value(), 75, 4) << b;
    }
}

TEST_F(VolumeSliderTest, SizeHints)
{
    EXPECT_EQ(slider.sizeHint().width(), 70);
    EXPECT_EQ(slider.minimumSizeHint().width(), 50);
    EXPECT_GE(slider.sizeHint().height(), 16);
    // enableMinWidth makes the preferred width equal to the minimum of 50.
    slider.enableMinWidth(true);
    EXPECT_EQ(slider.sizeHint().width(), 50);
}

} // namespace
