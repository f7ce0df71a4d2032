/*
 * Exercises the helper widgets against a running GUI application: the shared tip label TipLabelX
 * and the fields that open it on a click, the icon label's sizing and painting, and a popup panel
 * hosted in a menu. The tests expect TipLabelX to keep one label at a time, reachable through its
 * static instance pointer. Because that pointer outlives a single test, the TipLabelX fixture
 * closes the tip after every test. Placement tests read the primary screen's geometry and show
 * tips frameless, so the measured position is the computed one. Icon tests render into images and
 * compare single pixels.
 */
#include "tests/guiTestApp.h"
#include "mrvHelper/IconLabel.h"
#include "mrvHelper/PopupWidget.h"
#include "mrvHelper/TipHelpField.h"
#include "mrvHelper/TipLabelX.h"
#include "mrvHelper/TipTextIconField.h"

#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWidgetAction>

#include <gtest/gtest.h>

using namespace MrvHelper;

namespace {

// A solid red 16x16 square, so tests can find the icon's pixels by exact colour in rendered
// images.
QIcon redSquareIcon()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::red);
    return QIcon(pm);
}

// The offscreen platform gives framed windows a 2-pixel frame and shifts them by it; a real
// tool tip has no frame.
const Qt::WindowFlags kNoFrame = Qt::FramelessWindowHint;

// Delivering posted DeferredDelete events at once destroys any label that hiding queued for
// deletion, so the next case does not see a leftover TipLabelX::instance.
void closeTip()
{
    TipLabelX::hideText();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class TipLabelXTest : public ::testing::Test
{
protected:
    // Closing after every test keeps the static tip from leaking into the next test's checks.
    void TearDown() override { closeTip(); }
    QRect screenRect() const { return QGuiApplication::primaryScreen()->geometry(); }
};

TEST_F(TipLabelXTest, HelpFieldShowsItsTextBelowRightOfTheClick)
{
    TipHelpField field;
    // An empty help text hides the field, and a non-empty one shows it again.
    field.setHelpText(QString());
    EXPECT_TRUE(field.isHidden());
    field.setHelpText("Hilfe zum Regler");
    EXPECT_FALSE(field.isHidden());
    field.show();

    // A left click opens the tip with the help text, tied to this field; plain text gives no word
    // wrap, unlike the rich text in the reuse test below.
    QTest::mouseClick(&field, Qt::LeftButton);
    ASSERT_NE(TipLabelX::instance, nullptr);
    EXPECT_EQ(TipLabelX::instance->text(), "Hilfe zum Regler");
    EXPECT_EQ(TipLabelX::instance->tipWidget(), &field);
    EXPECT_FALSE(TipLabelX::instance->wordWrap());
}

// With no help text the field stays hidden, and even a click on the shown field opens no tip.
TEST_F(TipLabelXTest, EmptyHelpTextShowsNothing)
{
    TipHelpField field(nullptr, false);
    EXPECT_TRUE(field.isHidden());
    field.show();
    QTest::mouseClick(&field, Qt::LeftButton);
    EXPECT_EQ(TipLabelX::instance, nullptr);
}

// The text is read from the source object's "helpText" property, and a null object clears it and
// hides the field.
TEST_F(TipLabelXTest, HelpTextFromObjectProperty)
{
    TipHelpField field;
    QObject source;
    source.setProperty("helpText", "aus der Eigenschaft");
    field.setHelpText(&source);
    EXPECT_EQ(field.helpText(), "aus der Eigenschaft");
    field.setHelpText(static_cast<QObject*>(nullptr));
    EXPECT_TRUE(field.helpText().isEmpty());
    EXPECT_TRUE(field.isHidden());
}

// Unflipped, the tip's top-left sits at click + (2, 16). Flipped left, its right side ends 2 px
// before the click. Flipped up, its bottom ends 8 px above the click. A click 3 px from the right
// edge leaves too little room for the label, so it must flip.
TEST_F(TipLabelXTest, PlacementFlipsAtTheScreenEdges)
{
    QWidget owner;
    const QRect sr = screenRect();
    struct Case
    {
        QPoint pos;
        bool flipLeft;
        bool flipUp;
    };
    const Case cases[] = {{sr.center(), false, false},
                          {QPoint(sr.right() - 3, sr.center().y()), true, false},
                          {QPoint(sr.center().x(), sr.bottom() - 3), false, true},
                          {sr.bottomRight() - QPoint(3, 3), true, true}};
    for (const Case& c : cases) {
        // kNoFrame keeps the offscreen platform's 2-pixel frame from shifting the measured
        // position.
        TipLabelX::showText(c.pos, "ein Hinweis", &owner, QRect(), -1, nullptr, nullptr, kNoFrame);
        ASSERT_NE(TipLabelX::instance, nullptr);
        const QPoint p = TipLabelX::instance->pos();
        const QSize s = TipLabelX::instance->size();
        if (c.flipLeft)
            EXPECT_EQ(p.x() + s.width(), c.pos.x() - 2) << c.pos.x();
        else
            EXPECT_EQ(p.x(), c.pos.x() + 2);
        if (c.flipUp)
            EXPECT_EQ(p.y() + s.height(), c.pos.y() - 8) << c.pos.y();
        else
            EXPECT_EQ(p.y(), c.pos.y() + 16);
        // Each case is closed first, because showing the same text again would keep the earlier
        // label's position, as the next test shows.
        closeTip();
    }
}

TEST_F(TipLabelXTest, SameTextKeepsTheTipAndAnotherReusesIt)
{
    QWidget owner;
    const QPoint pos = screenRect().center();
    TipLabelX::showText(pos, "eins", &owner, QRect(), -1, nullptr, nullptr, kNoFrame);
    TipLabelX* first = TipLabelX::instance;
    ASSERT_NE(first, nullptr);

    // Same text and same owner: the label is neither replaced nor moved, although the point
    // differs by 40 px.
    TipLabelX::showText(pos + QPoint(40, 0), "eins", &owner);
    EXPECT_EQ(TipLabelX::instance, first);
    EXPECT_EQ(first->pos(), pos + QPoint(2, 16)); // unchanged

    // New text reuses the object and moves it to the new point: pos + (40, 0) + (2, 16) = pos +
    // (42, 16). The bold markup turns word wrap on.
    TipLabelX::showText(pos + QPoint(40, 0), "<b>zwei</b>", &owner);
    EXPECT_EQ(TipLabelX::instance, first);
    EXPECT_EQ(first->text(), "<b>zwei</b>");
    EXPECT_TRUE(first->wordWrap());
    EXPECT_EQ(first->pos(), pos + QPoint(42, 16));

    // Another widget gets the same label, reused in place.
    QWidget other;
    TipLabelX::showText(pos, "<b>zwei</b>", &other);
    EXPECT_EQ(TipLabelX::instance, first);
    EXPECT_EQ(first->tipWidget(), &other);
}

// The rect passed to showText becomes tipRect. A later setTipRect with a null widget is ignored,
// so the owner and the old rect stay.
TEST_F(TipLabelXTest, TipRectWithoutWidgetIsRefused)
{
    QWidget owner;
    TipLabelX::showText(screenRect().center(), "x", &owner, QRect(0, 0, 10, 10));
    ASSERT_NE(TipLabelX::instance, nullptr);
    EXPECT_EQ(TipLabelX::instance->tipRect(), QRect(0, 0, 10, 10));
    TipLabelX::instance->setTipRect(nullptr, QRect(0, 0, 5, 5));
    EXPECT_EQ(TipLabelX::instance->tipWidget(), &owner);
    EXPECT_EQ(TipLabelX::instance->tipRect(), QRect(0, 0, 10, 10));
}

// Constructing a second label destroys the first, which nulls its QPointer, and makes the second
// the instance.
TEST_F(TipLabelXTest, ANewLabelReplacesTheOldOne)
{
    QWidget owner;
    QPointer<TipLabelX> first = new TipLabelX("a", &owner, -1, {}, nullptr);
    QPointer<TipLabelX> second = new TipLabelX("b", &owner, -1, {}, nullptr);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(TipLabelX::instance, second.data());
    // Deleting the current label clears the static pointer as well.
    delete second;
    EXPECT_EQ(TipLabelX::instance, nullptr);
}

// The text and icon labels stay hidden until they have content, and clearing the text hides its
// label again.
TEST_F(TipLabelXTest, TextFieldShowsTipOnClick)
{
    TipTextIconField field;
    EXPECT_TRUE(field.textLabel()->isHidden());
    EXPECT_TRUE(field.iconLabel()->isHidden());
    field.setText("Tonart");
    field.setIcon(redSquareIcon());
    EXPECT_FALSE(field.textLabel()->isHidden());
    EXPECT_FALSE(field.iconLabel()->isHidden());
    field.setText(QString());
    EXPECT_TRUE(field.textLabel()->isHidden());
    field.show();

    // A click without help text opens no tip; once help text is set, the same click shows it.
    QTest::mouseClick(&field, Qt::LeftButton);
    EXPECT_EQ(TipLabelX::instance, nullptr); // no help text yet
    field.setHelpText("Erklärung");
    QTest::mouseClick(&field, Qt::LeftButton);
    ASSERT_NE(TipLabelX::instance, nullptr);
    EXPECT_EQ(TipLabelX::instance->text(), "Erklärung");
}

class IconLabelTest : public ::testing::Test
{
};

TEST_F(IconLabelTest, IconSizeIsAtLeastOnePixel)
{
    IconLabel label;
    const QSize cases[] = {QSize(0, 0), QSize(-4, 7), QSize(5, -1)};
    for (const QSize& s : cases) {
        label.setIconSize(s);
        // Each dimension is clamped to 1 separately, so (-4, 7) becomes (1, 7) and (5, -1) becomes
        // (5, 1).
        EXPECT_EQ(label.iconSize(), QSize(qMax(1, s.width()), qMax(1, s.height())));
        EXPECT_EQ(label.sizeHint(), label.iconSize());
    }
}

// The pixmap follows the enabled state. Disabled, the centre pixel is no longer pure red, and
// enabling restores the red.
TEST_F(IconLabelTest, DisabledLabelShowsTheDisabledIcon)
{
    IconLabel label;
    label.setIconSize(QSize(16, 16));
    label.setIcon(redSquareIcon());
    const QImage normal = label.pixmap().toImage();
    EXPECT_EQ(normal.pixelColor(8, 8), QColor(Qt::red));
    label.setEnabled(false);
    EXPECT_NE(label.pixmap().toImage().pixelColor(8, 8), QColor(Qt::red));
    label.setEnabled(true);
    EXPECT_EQ(label.pixmap().toImage().pixelColor(8, 8), QColor(Qt::red));
}

// The 16x16 icon is centred in the 40x30 label at ((40-16)/2, (30-16)/2) = (12, 7). It covers x
// 12..27 and y 7..22, so the pixels just outside stay the blue background.
TEST_F(IconLabelTest, PaintsBackgroundAndCentredIcon)
{
    IconLabel label;
    label.setIconSize(QSize(16, 16));
    label.setIcon(redSquareIcon());
    label.setBackgrColor(Qt::blue);
    label.resize(40, 30);
    // The image starts transparent, so a blue pixel proves the label painted its background there.
    QImage img(label.size(), QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    label.render(&img);
    EXPECT_EQ(img.pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(img.pixelColor(12, 7), QColor(Qt::red));  // first icon pixel at (12, 7)
    EXPECT_EQ(img.pixelColor(11, 7), QColor(Qt::blue));
    EXPECT_EQ(img.pixelColor(27, 22), QColor(Qt::red)); // last icon pixel
    EXPECT_EQ(img.pixelColor(28, 22), QColor(Qt::blue));
}

class PopupWidgetTest : public ::testing::Test
{
};

// A click inside a panel hosted by a menu must leave the menu open; a plain widget in the
// same place lets the click reach the menu, which then closes.
TEST_F(PopupWidgetTest, PressInsidePanelKeepsMenuOpen)
{
    struct Case
    {
        bool popupPanel;
        bool menuStaysOpen;
    };
    // Only the kind of panel differs between the two cases; the menu, the action and the click are
    // the same.
    const Case cases[] = {{true, true}, {false, false}};
    for (const Case& c : cases) {
        QMenu menu;
        auto* action = new QWidgetAction(&menu);
        QWidget* panel = c.popupPanel ? new PopupWidget : new QWidget;
        panel->setMinimumSize(120, 60);
        action->setDefaultWidget(panel);
        menu.addAction(action);
        menu.popup(QPoint(100, 100));
        ASSERT_TRUE(menu.isVisible());
        // The point (30, 30) lies inside the panel's 120x60 minimum size.
        QTest::mouseClick(panel, Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
        EXPECT_EQ(menu.isVisible(), c.menuStaysOpen) << c.popupPanel;
        menu.hide();
    }
}

} // namespace
