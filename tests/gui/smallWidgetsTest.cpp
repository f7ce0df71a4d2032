/*
 * Checks the small helper widgets: the level meter's geometry, clamping, change signals and marker
 * dragging through synthetic mouse events; the volume slider's area separators and size hint; and
 * the sizes and pop-up state of the other helpers.
 */
#include "tests/guiTestApp.h"

#include "gui/managers/widgets/LevelWidget.h"
#include "gui/managers/widgets/SmallWidgets.h"
#include "gui/managers/widgets/VolumeSlider.h"

#include "statTools.h"

#include <QMouseEvent>
#include <QSignalSpy>

namespace {

// The marker's x position, as the widget computes it.
int getAreaIndForTest(const LevelWidget& level)
{
    return getAreaInd(level.barLeft(), level.barRight() - 1, level.threshold());
}

void sendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    // The global position is derived from the widget, so handlers that read either one see the
    // same point; sendEvent delivers the event at once.
    QMouseEvent event(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

TEST(GuiLevelWidgetTest, GeometryFollowsTheHeight)
{
    LevelWidget level;
    level.resize(120, 25);
    level.show();
    EXPECT_EQ(level.markerSize(), 5); // 4.5 rounded away from zero
    EXPECT_EQ(level.barBottom(), 19);
    EXPECT_EQ(level.barLeft(), 4);
    EXPECT_EQ(level.barRight(), 114);
}

TEST(GuiLevelWidgetTest, ValuesAreClampedAndOnlyChangesAreSignalled)
{
    LevelWidget level;
    QSignalSpy changed(&level, &LevelWidget::si_thrChanged);
    // The level is clamped into 0..1 at both ends.
    level.setLevel(1.5);
    EXPECT_DOUBLE_EQ(level.level(), 1);
    level.setLevel(-0.2);
    EXPECT_DOUBLE_EQ(level.level(), 0);
    level.setThreshold(0.4);
    // Repeating 0.4 is no change and emits nothing; 7 is clamped to 1 and makes the second signal.
    level.setThreshold(0.4);
    level.setThreshold(7);
    ASSERT_EQ(changed.count(), 2);
    EXPECT_DOUBLE_EQ(changed[1][0].toDouble(), 1);
}

TEST(GuiLevelWidgetTest, DraggingTheMarkerPastTheEndKeepsOne)
{
    LevelWidget level;
    level.resize(120, 25);
    level.show();
    level.setThreshold(0.5);
    const int t = getAreaIndForTest(level);
    // Hovering over the marker sets drag state 1; pressing there sets 2.
    sendMouse(&level, QEvent::MouseMove, QPoint(t, 12), Qt::NoButton, Qt::NoButton);
    ASSERT_EQ(level.dragState(), 1);
    sendMouse(&level, QEvent::MouseButtonPress, QPoint(t, 12), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(level.dragState(), 2);
    // x = 500 lies far past the bar's right end at 114, yet the threshold stops at 1.
    sendMouse(&level, QEvent::MouseMove, QPoint(500, 12), Qt::NoButton, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(level.threshold(), 1);
    sendMouse(&level, QEvent::MouseButtonRelease, QPoint(500, 12), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(level.dragState(), 1);

    // Far from the marker inside the bar: not over it; hiding the marker ends every drag state.
    sendMouse(&level, QEvent::MouseMove, QPoint(10, 12), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(level.dragState(), 0);
    level.setThresholdVisible(false);
    EXPECT_EQ(level.dragState(), 0);
}

TEST(GuiVolumeSliderTest, AreasAreCutByWindowColouredLines)
{
    VolumeSlider slider;
    slider.resize(100, 30);
    slider.setNumAreas(4);
    slider.setValue(slider.maximum());
    const QImage image = slider.grab().toImage();
    const QColor window = slider.palette().color(QPalette::Window);
    // Four areas over a width of 100 put the cuts at x 25, 50 and 75; x 60 lies inside an area.
    for (int x : {25, 50, 75})
        EXPECT_EQ(image.pixelColor(x, 25).rgb(), window.rgb()) << x;
    EXPECT_NE(image.pixelColor(60, 25).rgb(), window.rgb());
    EXPECT_EQ(slider.sizeHint().width(), 70);
    slider.enableMinWidth(true);
    EXPECT_EQ(slider.sizeHint().width(), 50);
}

TEST(GuiSmallWidgetsTest, SizesAndPopupState)
{
    SpacerWidget spacer(7, 9);
    EXPECT_EQ(spacer.minimumSize(), QSize(7, 9));
    EXPECT_EQ(spacer.maximumSize(), QSize(7, 9));
    EXPECT_EQ(SizeHintWidget(QSize(30, 40)).sizeHint(), QSize(30, 40));

    QTreeWidgetX tree;
    const QSize standard = tree.sizeHint();
    // A size with -1 width is returned as the hint unchanged, and (-1, -1) goes back to the
    // standard hint.
    tree.setDesiredSize(QSize(-1, 200));
    EXPECT_EQ(tree.sizeHint(), QSize(-1, 200));
    tree.setDesiredSize(QSize(-1, -1));
    EXPECT_EQ(tree.sizeHint(), standard);

    QComboBoxX box;
    box.addItems({QStringLiteral("a"), QStringLiteral("b")});
    box.show();
    EXPECT_FALSE(box.isOpen());
    // isOpen follows showPopup and hidePopup.
    box.showPopup();
    EXPECT_TRUE(box.isOpen());
    box.hidePopup();
    EXPECT_FALSE(box.isOpen());

    QWidgetX filled;
    filled.resize(10, 10);
    filled.setPaintBackground(QBrush(Qt::red));
    EXPECT_EQ(filled.grab().toImage().pixelColor(5, 5), QColor(Qt::red));
}

} // namespace
