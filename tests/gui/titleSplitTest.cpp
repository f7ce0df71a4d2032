/*
 * Drives the title bar and the split bar with synthetic mouse events and checks their observable
 * results. The title shows each of its two tool bars only after content is added to it, and offers
 * a vertical split cursor and split signals only when splitting is enabled and the mouse is in a
 * band at its top edge. The split bar reports each move as the distance from the press. Signal
 * spies count the start, move and end signals.
 */
#include "tests/guiTestApp.h"

#include "gui/recogView/SplitWidget.h"
#include "gui/recogView/TitleWidget.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QToolBar>

namespace {

void sendMouse(QWidget* w, QEvent::Type type, QPoint local, Qt::MouseButton button = Qt::LeftButton)
{
    // A release carries no held buttons any more, while a press or move holds the given button.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, local, w->mapToGlobal(local), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// Whether the title's left and right tool bars would show (created in that order).
QPair<bool, bool> shownBars(const TitleWidget& title)
{
    // Only direct children are collected, and the left and right bars are told apart by creation
    // order at indexes 0 and 1. isVisibleTo works although the title is never shown.
    const QList<QToolBar*> bars = title.findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly);
    return {bars.at(0)->isVisibleTo(&title), bars.at(1)->isVisibleTo(&title)};
}

} // namespace

TEST(TitleWidgetTest, ToolBarsShowOnlyOnceTheyHoldSomething)
{
    TitleWidget title;
    title.setTitle("Tonteppich");
    EXPECT_EQ(title.title(), "Tonteppich");
    EXPECT_EQ(shownBars(title), qMakePair(false, false));

    QAction action("a", &title);
    // An action added with true goes to the right bar, and a widget added with false goes to the
    // left bar.
    title.addAction(&action, true);
    EXPECT_EQ(shownBars(title), qMakePair(false, true));
    title.addWidget(new QWidget, false);
    EXPECT_EQ(shownBars(title), qMakePair(true, true));

    title.setHelpText("<p>Hilfe</p>");
    EXPECT_EQ(title.helpText(), "<p>Hilfe</p>");
}

TEST(TitleWidgetTest, SplitHandleOnlyWhenEnabledAndOnlyAtTheTopEdge)
{
    TitleWidget title;
    title.resize(300, 30);
    QSignalSpy starts(&title, &TitleWidget::si_splitStart);
    QSignalSpy moves(&title, &TitleWidget::si_splitMove);
    QSignalSpy ends(&title, &TitleWidget::si_splitEnd);

    // Disabled (the default): neither cursor nor drag.
    sendMouse(&title, QEvent::MouseMove, QPoint(150, 2), Qt::NoButton);
    // No cursor has been set on the title, so WA_SetCursor stays off.
    EXPECT_FALSE(title.testAttribute(Qt::WA_SetCursor));
    sendMouse(&title, QEvent::MouseButtonPress, QPoint(150, 2));
    sendMouse(&title, QEvent::MouseMove, QPoint(150, 20));
    sendMouse(&title, QEvent::MouseButtonRelease, QPoint(150, 20));
    EXPECT_EQ(starts.count() + moves.count() + ends.count(), 0);

    title.setSplitEnabled(true);
    // y 5 still shows the split cursor and y 6 no longer does, so the handle is the top six rows.
    sendMouse(&title, QEvent::MouseMove, QPoint(150, 5), Qt::NoButton);
    EXPECT_EQ(title.cursor().shape(), Qt::SplitVCursor);
    sendMouse(&title, QEvent::MouseMove, QPoint(150, 6), Qt::NoButton);
    EXPECT_NE(title.cursor().shape(), Qt::SplitVCursor) << title.cursor().shape();

    // Below the handle a press is left to the parent.
    sendMouse(&title, QEvent::MouseButtonPress, QPoint(150, 10));
    EXPECT_EQ(starts.count(), 0);
    sendMouse(&title, QEvent::MouseButtonRelease, QPoint(150, 10));

    sendMouse(&title, QEvent::MouseButtonPress, QPoint(150, 3));
    sendMouse(&title, QEvent::MouseMove, QPoint(150, 40));
    sendMouse(&title, QEvent::MouseButtonRelease, QPoint(150, 40));
    ASSERT_EQ(starts.count(), 1);
    ASSERT_EQ(moves.count(), 1);
    // The press at y 3 and the move to y 40 give 37, the distance from the press.
    EXPECT_EQ(moves.first().first().toInt(), 37);
    EXPECT_EQ(ends.count(), 1);
}

TEST(SplitWidgetTest, DragReportsTheDistanceFromThePress)
{
    SplitWidget split;
    split.resize(300, 5);
    EXPECT_EQ(split.height(), 5);
    QSignalSpy starts(&split, &SplitWidget::si_splitStart);
    QSignalSpy moves(&split, &SplitWidget::si_splitMove);
    QSignalSpy ends(&split, &SplitWidget::si_splitEnd);

    // A right press starts no split.
    sendMouse(&split, QEvent::MouseButtonPress, QPoint(10, 2), Qt::RightButton);
    EXPECT_EQ(starts.count(), 0);

    sendMouse(&split, QEvent::MouseButtonPress, QPoint(10, 2));
    sendMouse(&split, QEvent::MouseMove, QPoint(10, -28));
    sendMouse(&split, QEvent::MouseMove, QPoint(10, 12));
    sendMouse(&split, QEvent::MouseButtonRelease, QPoint(10, 12));
    EXPECT_EQ(starts.count(), 1);
    ASSERT_EQ(moves.count(), 2);
    // The moves to y -28 and y 12 after a press at y 2 report -30 and 10, both measured from the
    // press and not from the previous move.
    EXPECT_EQ(moves.at(0).first().toInt(), -30);
    EXPECT_EQ(moves.at(1).first().toInt(), 10);
    EXPECT_EQ(ends.count(), 1);

    // Moves after the release are no drag.
    sendMouse(&split, QEvent::MouseMove, QPoint(10, 50), Qt::NoButton);
    EXPECT_EQ(moves.count(), 2);
}
