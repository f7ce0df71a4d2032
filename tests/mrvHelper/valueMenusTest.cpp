/*
 * Renders and drives the value widgets and menus from valueMenus: the tick and wedge drawing of
 * VolPanSlider, the volume menu whose spin box and slider stay in step, and the transposition list
 * with its octave paging. The render, columnHasDark and key helpers give pixel checks and
 * synchronous key presses without showing a window. Menus that block in exec get their input from
 * zero-delay timers, which fire only once exec's own event loop is running.
 */
#include "tests/guiTestApp.h"

#include "mrvHelper/TabbedMenu.h"
#include "mrvHelper/TransposeListWidget.h"
#include "mrvHelper/myActPanel.h"
#include "mrvHelper/myWidgetAction.h"
#include "mrvHelper/valueMenus.h"

#include <QSignalSpy>
#include <QIcon>
#include <QKeyEvent>
#include <QSpinBox>
#include <QTimer>

using namespace MrvHelper;

namespace {

QImage render(QWidget& w)
{
    // Filling white first means any pixel the widget leaves unpainted reads as light, so only
    // drawn strokes fall under the gray threshold of 180 used by columnHasDark.
    QImage image(w.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    w.render(&image);
    return image;
}

bool columnHasDark(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 180;
}

void key(QWidget* w, int k)
{
    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

} // namespace

TEST(VolPanSliderTest, TickSliderDrawsALinePerValue)
{
    VolPanSlider slider(VolPanSlider::typeTicks);
    slider.setRange(0, 4);
    slider.setValue(4);
    slider.resize(103, 30);
    const QImage image = render(slider);
    // With values 0 to 4 on a 103-pixel width, the checked columns are 24 pixels apart; column 40
    // lies between two of them and must stay light.
    for (int x : {28, 52, 76})
        EXPECT_TRUE(columnHasDark(image, x, 7)) << x;
    EXPECT_FALSE(columnHasDark(image, 40, 7));
}

TEST(VolPanSliderTest, WedgeColourAndAreas)
{
    VolPanSlider slider(VolPanSlider::typeVolume);
    slider.setRange(0, 100);
    slider.setValue(0);
    slider.resize(200, 30);
    slider.setColorTriangle(Qt::red);
    const QImage enabled = render(slider);
    // With value 0 in the range 0..100, pixel (180, 26) near the lower right is expected inside
    // the wedge: red when enabled and a grey near 0xb4 once disabled.
    const QColor inside = enabled.pixelColor(180, 26);
    EXPECT_GT(inside.red(), 200);
    EXPECT_LT(inside.green(), 60);
    slider.setEnabled(false);
    const QColor grey = render(slider).pixelColor(180, 26);
    EXPECT_LT(qAbs(grey.red() - 0xb4), 40);
    EXPECT_LT(qAbs(grey.green() - 0xb4), 40);
}

TEST(VolPanSliderTest, VolumeMenuReturnClosesAndDoubleClickChooses)
{
    TabbedMenu menu;
    QSlider* slider = nullptr;
    QSpinBox* spin = createVolumeMenu(&menu, VolPanSlider::typePan, -50, 50, 10, &slider);
    ASSERT_TRUE(slider);
    EXPECT_EQ(slider->value(), 10);
    spin->setValue(-20);
    EXPECT_EQ(slider->value(), -20);
    auto* action = qobject_cast<myWidgetAction*>(menu.actions()[0]);
    // Return on the panel closes the menu without a chosen action, while a double click on the
    // slider chooses the menu's first action.
    QTimer::singleShot(0, [&] { emit action->m_panel->onReturnKey(); });
    EXPECT_EQ(menu.exec(QPoint(10, 10)), nullptr);
    QTimer::singleShot(0, [&] { emit static_cast<VolPanSlider*>(slider)->doubleClicked(); });
    EXPECT_EQ(menu.exec(QPoint(10, 10)), action);
}

TEST(TransposMenuTest, OpensOnTheCurrentTranspositionAndStepsByOctaves)
{
    QWidget parent;
    QIcon icons[3];
    myWidgetAction* action = nullptr;
    TabbedMenu* menu = createTransposMenu(&parent, 5, icons, false, &action);
    auto* list = qobject_cast<TransposeListWidget*>(action->m_panel->m_startFocus);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->count(), 71);
    // Row r holds the transposition 35 - r, so row 35 is no transposition and row 30 is +5.
    EXPECT_EQ(list->item(0)->data(Qt::UserRole).toInt(), 35);
    EXPECT_EQ(list->item(70)->data(Qt::UserRole).toInt(), -35);
    EXPECT_TRUE(list->item(35)->text().startsWith(QStringLiteral("0\t")));
    EXPECT_EQ(list->item(35)->text().count(QLatin1Char('\t')), 1);
    EXPECT_EQ(list->item(30)->text().count(QLatin1Char('\t')), 2);

    menu->popup(QPoint(10, 10));
    // The start value 5 opens on row 30; PageDown moves twelve rows to row 42 (-7) and stores that
    // value in the action data, and PageUp and PageDown stop at rows 0 and 70.
    EXPECT_EQ(list->currentRow(), 30);
    key(list, Qt::Key_PageDown);
    EXPECT_EQ(list->currentRow(), 42);
    EXPECT_EQ(action->data().toInt(), -7);
    list->setCurrentRow(5);
    key(list, Qt::Key_PageUp);
    EXPECT_EQ(list->currentRow(), 0);
    list->setCurrentRow(66);
    key(list, Qt::Key_PageDown);
    EXPECT_EQ(list->currentRow(), 70);
    menu->close();
}

TEST(TransposMenuTest, OutOfRangeCurrentFallsBackToNoTransposition)
{
    QWidget parent;
    QIcon icons[3];
    myWidgetAction* action = nullptr;
    TabbedMenu* menu = createTransposMenu(&parent, 99, icons, true, &action);
    auto* list = qobject_cast<TransposeListWidget*>(action->m_panel->m_startFocus);
    menu->popup(QPoint(10, 10));
    // A start value of 99 lies outside -35..35, so row 35 becomes current without being selected
    // and the action data is 0.
    EXPECT_EQ(list->currentRow(), 35);
    EXPECT_FALSE(list->item(35)->isSelected());
    EXPECT_EQ(action->data().toInt(), 0);
    menu->close();
}
